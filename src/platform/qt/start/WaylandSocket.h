#pragma once

#include <string>

namespace Pinorra {

// Where the Wayland client library looks for its compositor: WAYLAND_DISPLAY's socket
// (wayland-0 when unset) in the runtime folder, or the path it names. Empty when the name
// needs a runtime folder and there is none.
std::string WaylandSocketPath(const std::string& waylandDisplay, const std::string& runtimeFolder);

}  // namespace Pinorra
