#include "Scenario.h"

#include <thread>

#ifndef PINORRA_BIN_DIR
#error "PINORRA_BIN_DIR names the folder of the built programs"
#endif

namespace Pinorra::X11::Scenario {

using namespace std::chrono_literals;

const std::string& BinDir() {
  static const std::string bin = PINORRA_BIN_DIR;
  return bin;
}

std::map<std::string, std::string> Session(const VirtualScreen& screen) {
  return {{"DISPLAY", screen.Name()},
          {"WAYLAND_DISPLAY", ""},
          {"QT_QPA_PLATFORM", "xcb"},
          {"XDG_RUNTIME_DIR", screen.RuntimeFolder()}};
}

WindowInfo WaitForTree(Connection& x, Process& program) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    auto windows = x.ViewableWindowsOf(program.Pid());
    if (windows.size() == 1 && windows[0].Width > 400 && x.Shape(windows[0].Id)) return windows[0];
    std::this_thread::sleep_for(20ms);
  }
  return {};
}

std::optional<WindowInfo> AboutWindow(Connection& x, Process& program) {
  for (const WindowInfo& w : x.ViewableWindowsOf(program.Pid()))
    if (w.Width < 200) return w;
  return std::nullopt;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace Pinorra::X11::Scenario
