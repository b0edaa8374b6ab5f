#pragma once

#include <optional>
#include <string>

namespace Pinorra {

// Names for the desktop session a copy runs in, for its lock: the same X server or Wayland
// compositor gets the same name however the environment spells it.

// An X display as the X library reads it, "[protocol/][host]:number[.screen]" or a socket's
// path: the display number and the host, where none, "unix" and "localhost" all stand for
// this machine. The screen number does not count. None when the text is no display.
std::optional<std::string> X11DisplayKey(const std::string& display);

// A Wayland compositor by the socket the client library connects to: waylandDisplay
// ("wayland-0" when empty) as it is when absolute, else in the runtime folder. None when a
// relative name has no runtime folder.
std::optional<std::string> WaylandSocketKey(const std::string& waylandDisplay,
                                            const std::string& runtimeFolder);

}  // namespace Pinorra
