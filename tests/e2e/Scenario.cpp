/*
 * Starts the built programs and polls the X server until their windows reach an expected state. A
 * launch merges the screen's session variables with the start's own and hands them to a Process
 * with its own log file; the waits then look up that process's windows by its pid. Width tells the
 * windows apart: over 400 pixels for the tree, under 200 for the About window. A wait that runs
 * out of time says so in its return value.
 */
#include "Scenario.h"

#include <cstdio>
#include <thread>

#ifndef PINORRA_BIN_DIR
#error "PINORRA_BIN_DIR names the folder of the built programs"
#endif

namespace Pinorra::X11::Scenario {

using namespace std::chrono_literals;

constexpr auto LookEvery = 20ms;  // for a window or a condition to come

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

Process Launch(const VirtualScreen& screen, const Start& start) {
  return Launch(Session(screen), screen.RuntimeFolder(), start);
}

Process Launch(const std::map<std::string, std::string>& environment, const std::string& logFolder,
               const Start& start) {
  // A log of each start's own: a test may start the same program several times.
  static int started = 0;
  std::map<std::string, std::string> own = environment;
  for (const auto& [name, value] : start.Environment)
    own[name] = value;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept:
  // "Pinorra" as the first start logs to Pinorra-1.log.
  const std::string name = start.Program.substr(start.Program.rfind('/') + 1);
  const std::string log = logFolder + "/" + name + "-" + std::to_string(++started) + ".log";
  return Process(BinDir() + "/" + start.Program, own, log, start.Arguments);
}

WindowInfo WaitForTree(Connection& x, Process& program) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    auto windows = x.ViewableWindowsOf(program.Pid());
    if (windows.size() == 1 && windows[0].Width > 400 && x.Shape(windows[0].Id)) return windows[0];
    std::this_thread::sleep_for(LookEvery);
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
  // The condition is tried before the clock, so it runs at least once even with a limit of 0; a
  // slow condition can stretch the wait past the limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(LookEvery);
  }
  return true;
}

std::string Seen(Connection& x, Process& program) {
  std::string seen = "the program " + program.State() + "; its windows:";
  const std::vector<WindowInfo> windows = x.WindowsOf(program.Pid());
  if (windows.empty()) seen += " none";
  for (const WindowInfo& w : windows) {
    // snprintf cuts the text at 159 characters, so a very long title loses the end of its own line
    // only.
    char line[160];
    const auto shape = x.Shape(w.Id);
    std::snprintf(
        line, sizeof line, "\n  0x%lx \"%s\" %d x %d at (%d, %d), %s, %s", w.Id, w.Title.c_str(),
        w.Width, w.Height, w.X, w.Y, w.Viewable ? "viewable" : "not viewable",
        shape ? (std::to_string(shape->size()) + " shape rectangles").c_str() : "not shaped");
    seen += line;
  }
  const std::string said = program.Said();
  seen += said.empty() ? "\nit said nothing" : "\nit said:\n" + said;
  return seen;
}

}  // namespace Pinorra::X11::Scenario
