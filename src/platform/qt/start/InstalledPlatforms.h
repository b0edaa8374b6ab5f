#pragma once

#include <string>
#include <vector>

namespace Pinorra {

// The names of the platforms Qt can load, sorted, from the folders Qt looks in: its
// QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH and its own plugin folder. Qt aborts on a
// platform it does not have; the program names the ones it has instead.
std::vector<std::string> InstalledPlatforms();

// Whether Qt can load the platform: the file Qt's own platforms go by is read first, and
// only a name that none carries needs every plugin's metadata.
bool HasPlatform(const std::string& name);

}  // namespace Pinorra
