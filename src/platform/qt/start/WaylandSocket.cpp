/*
 * Turns a Wayland display name into a socket path: "wayland-1" in "/run/user/1000" gives
 * "/run/user/1000/wayland-1".
 */
#include "WaylandSocket.h"

namespace Pinorra {

std::string WaylandSocketPath(const std::string& waylandDisplay, const std::string& runtimeFolder) {
  const std::string name = waylandDisplay.empty() ? "wayland-0" : waylandDisplay;
  if (name[0] == '/') return name;
  return runtimeFolder.empty() ? "" : runtimeFolder + "/" + name;
}

}  // namespace Pinorra
