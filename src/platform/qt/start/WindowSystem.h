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
  // The platform the program chose, for Qt's -platform; empty where the user named one.
  std::string Chosen;
};

// Reads Qt's -platform and -display as Qt does. Where neither they nor QT_QPA_PLATFORM
// name a platform, the program chooses by what the desktop lets a window do (see
// ChoosePlatform); where that leaves nothing to choose between, Wayland where only
// WAYLAND_DISPLAY is set, else X.
WindowSystem ChooseWindowSystem(int argc, char** argv);

// The arguments for Qt: the program's own, with the chosen platform as -platform.
std::vector<std::string> QtArguments(int argc, char** argv, const WindowSystem& system);

// Empty when Qt can open one of the platforms; else one line saying what was tried. An X
// display that opens is held open until LetGoOfTheCheckedDisplay, once Qt has connected.
std::string WindowSystemProblem(const WindowSystem& system);
void LetGoOfTheCheckedDisplay();

}  // namespace Pinorra
