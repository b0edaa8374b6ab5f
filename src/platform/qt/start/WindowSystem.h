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
// name a platform, the program chooses by what the desktop lets a window do (see
// ChoosePlatform), and sets QT_QPA_PLATFORM for Qt's start, so that Qt takes the same
// (RestoreUserEnvironment gives the user's value back once it has); where that leaves
// nothing to choose between, Wayland where only WAYLAND_DISPLAY is set, else X.
WindowSystem ChooseWindowSystem(int argc, char** argv);

// Empty when Qt can open one of the platforms; else one line saying what was tried.
std::string WindowSystemProblem(const WindowSystem& system);

// Chooses the window system as the platform will, and tries to open it before Qt does:
// Qt aborts when it cannot. When it cannot, says why on standard error and returns false.
bool CanOpenWindowSystem(int argc, char** argv, const std::string& program);

}  // namespace Pinorra
