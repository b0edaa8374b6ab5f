#pragma once

#include <string>
#include <vector>

namespace Pinorra {

// The window system Qt is to open, known before Qt starts.
struct WindowSystem {
  // Qt's platform names, in the order Qt tries them.
  std::vector<std::string> Platforms;
  // The X display: Qt's -display, else DISPLAY; empty when neither names one.
  std::string XDisplay;
};

// Reads Qt's -platform and -display as Qt does. Where neither they nor QT_QPA_PLATFORM
// name a platform, the program chooses, and sets QT_QPA_PLATFORM so that Qt takes the same:
// X where there is an X display, XWayland on a Wayland desktop included (only X cuts a
// window to a shape and lets it place and keep itself off the taskbar); else Wayland where
// WAYLAND_DISPLAY is set; else X, which then has no display.
WindowSystem ChooseWindowSystem(int argc, char** argv);

// Empty when Qt can open one of the platforms; else one line saying what was tried.
std::string WindowSystemProblem(const WindowSystem& system);

}  // namespace Pinorra
