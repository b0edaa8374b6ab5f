#pragma once

#include <string>

namespace Pinorra {

// Starts the desktop's URL handler (xdg-open, found on the PATH) on the address, apart from
// the program: in the user's own environment, with its input and output on /dev/null, so
// that nothing it or the browser says reaches the program's standard error. False when it
// could not be started.
bool StartUrlHandler(const std::string& url);

}  // namespace Pinorra
