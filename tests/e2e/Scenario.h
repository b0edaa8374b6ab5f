#pragma once

// What the end-to-end tests do with the real program again and again: start it on a
// virtual screen, wait for its windows, click its About window open, and say what they saw
// when a check fails.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "X11Session.h"

namespace Pinorra::X11::Scenario {

// The folder of the built programs.
const std::string& BinDir();

// The environment of a program on the virtual screen, through X11 whatever the session, with
// the screen's own runtime folder.
std::map<std::string, std::string> Session(const VirtualScreen& screen);

// Which built program a test starts, and how.
struct Start {
  std::string Program = "Pinorra";  // under BinDir()
  std::vector<std::string> Arguments;
  std::map<std::string, std::string> Environment;  // over the session's; an empty value unsets
};

// The one way a test starts a built program: on the virtual screen, its standard error kept
// in the screen's runtime folder for Process::Said.
Process Launch(const VirtualScreen& screen, const Start& start = {});
// The same on a desktop of its own: that environment whole, the standard error in logFolder.
Process Launch(const std::map<std::string, std::string>& environment, const std::string& logFolder,
               const Start& start = {});

// The main window, once it stands alone and shaped after the splash; an Id of 0 when it
// did not come up within 20 s.
WindowInfo WaitForTree(Connection& x, Process& program);

// The small About window, while it is shown.
std::optional<WindowInfo> AboutWindow(Connection& x, Process& program);

bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(5));

// What a failed check saw of the program: whether it runs or how it ended, each of its
// windows as the server has them, and what it said on its standard error.
std::string Seen(Connection& x, Process& program);

// Where a click on the tree opens the About window: a bauble, in twips of the tree.
constexpr int BaubleX = 3850 / 15, BaubleY = 7700 / 15;
// The About window's green Close button, in its pixels.
constexpr int CloseX = 1142 / 15 + 10, CloseY = 48 / 15 + 10;

}  // namespace Pinorra::X11::Scenario
