#include "PlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "StartEnvironment.h"
#include "WaylandSocket.h"
#ifdef PINORRA_LAYER_SHELL
#include "platform/qt/wayland/LayerShell.h"
#endif
#include "platform/qt/wayland/PlasmaSurface.h"

namespace Pinorra {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether the session's compositor, or else its desktop, goes by one of these names.
bool Is(const SessionFacts& session, std::initializer_list<const char*> names) {
  const std::string compositor = Lower(session.Compositor);
  for (const char* name : names)
    if (compositor == name) return true;
  std::stringstream desktops(Lower(session.Desktop));
  std::string desktop;
  while (std::getline(desktops, desktop, ':'))
    for (const char* name : names)
      if (desktop == name) return true;
  return false;
}

bool IsKWin(const SessionFacts& session) {
  return Is(session, {"kwin_wayland", "kde"});
}

}  // namespace

bool ChooseLayerSurfaces(const SessionFacts& session) {
  // KWin too: its Plasma shell keeps a window off the task manager and the switcher but
  // not off the pager, and a layer surface is on none of them.
  return session.HasWayland && session.LayerShell;
}

bool LayerSurfacesChosen() {
  static const bool chosen = ChooseLayerSurfaces(ReadSessionFacts());
  return chosen;
}

std::string ChoosePlatform(const SessionFacts& session) {
  if (!session.AskedPlatform.empty()) return "";
  // Where Qt's Wayland platform is not installed, Qt falls back on X.
  const std::string wayland = session.HasX ? "wayland;xcb" : "wayland";
  // Weston's X window manager ignores an X window's shape and puts a frame's shadow under
  // every window that asks for no frame: through XWayland the tree stands in a box.
  // Natively it is see-through, and its shape takes the clicks. Weston places a window
  // where it likes either way.
  if (session.HasWayland && Is(session, {"weston"})) return wayland;
  // Where the compositor offers the wlr layer shell (sway and the other wlroots ones, KWin),
  // the windows are layer surfaces of the program's own: centred, on no task list, the
  // tree on the desktop under the windows, clicks beside it passing to what lies behind.
  if (ChooseLayerSurfaces(session)) return wayland;
  // On a KWin without the layer shell a Wayland window asks through the Plasma shell to stand
  // centred and off the task lists, and clicks beside its shape reach every window behind it;
  // through XWayland only X windows get them.
  if (session.HasWayland && session.PlasmaSurfaces && IsKWin(session)) return wayland;
  // Elsewhere X: mutter cuts an X window to its shape, leaves it where it placed itself and
  // keeps it off the shell's lists when it asks, none of which a Wayland window can ask.
  if (session.HasX) return "xcb";
  return "";
}

std::string WaylandCompositorName(const std::string& runtimeDir, const std::string& socket) {
  const std::string path = socket.empty() ? "" : WaylandSocketPath(socket, runtimeDir);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return "";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  ucred peer{};
  socklen_t size = sizeof(peer);
  const bool known =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0;
  ::close(fd);
  if (!known) return "";
  // A sandbox that hides the compositor's process gives no name here, and the desktop's
  // name decides alone.
  std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

SessionFacts ReadSessionFacts() {
  SessionFacts session;
  session.AskedPlatform = EnvironmentValue("QT_QPA_PLATFORM");
  session.HasX = !EnvironmentValue("DISPLAY").empty();
  const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
  session.HasWayland = !wayland.empty();
  session.PlasmaSurfaces = PlasmaSurfacesBuiltIn();
  session.Desktop = EnvironmentValue("XDG_CURRENT_DESKTOP");
  if (session.Desktop.empty()) session.Desktop = EnvironmentValue("XDG_SESSION_DESKTOP");
  // Only a session whose choice can hang on it asks the compositor who it is.
  if (session.HasWayland && session.AskedPlatform.empty())
    session.Compositor = WaylandCompositorName(EnvironmentValue("XDG_RUNTIME_DIR"), wayland);
    // Asked whatever the platform: a Wayland platform the user asks for takes layer surfaces
    // too.
#ifdef PINORRA_LAYER_SHELL
  if (session.HasWayland)
    session.LayerShell =
        LayerShellOffered(WaylandSocketPath(wayland, EnvironmentValue("XDG_RUNTIME_DIR")));
#endif
  return session;
}

}  // namespace Pinorra
