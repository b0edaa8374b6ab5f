#pragma once

#include <string>

// Which of Qt's platforms the program asks for: X, through XWayland on a Wayland desktop,
// or Wayland itself. It is chosen by what each desktop lets a window do.
namespace Pinorra {

// What the session says of the desktop the program starts on.
struct SessionFacts {
  std::string AskedPlatform;    // QT_QPA_PLATFORM: the user's own choice, which always wins
  bool HasX = false;            // DISPLAY: an X server, XWayland on a Wayland desktop
  bool HasWayland = false;      // WAYLAND_DISPLAY: a Wayland compositor
  std::string Compositor;       // the compositor's program name, where it can be told
  std::string Desktop;          // XDG_CURRENT_DESKTOP, or else XDG_SESSION_DESKTOP
  bool PlasmaSurfaces = false;  // the build speaks KDE's Plasma shell protocol
  bool LayerShell = false;      // the compositor offers the wlr layer shell
};

// The platform to ask Qt for; empty leaves the choice to Qt.
std::string ChoosePlatform(const SessionFacts& session);

// Whether the program's windows are layer surfaces of its own, where Qt is on Wayland.
bool ChooseLayerSurfaces(const SessionFacts& session);
// The same for this session, asked once.
bool LayerSurfacesChosen();

// The program name of the process that listens on a Wayland socket: the compositor. The
// socket is a name in the runtime folder or a path; empty when it cannot be told.
std::string WaylandCompositorName(const std::string& runtimeDir, const std::string& socket);

// The session as the environment and the compositor's socket show it.
SessionFacts ReadSessionFacts();

}  // namespace Pinorra
