// The real program started again and again under a window manager on a busy machine: each
// start must bring the shaped tree up. Its start-up maps the tree, hides it within
// milliseconds and shows it again once drawn; a program that maps again before the window
// manager has finished the withdrawal can be left with its tree unmapped for good.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "Desktops.h"
#include "Scenario.h"
#include "X11Session.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using namespace X11::Desktops;
using namespace X11::Scenario;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;

constexpr int DefaultStarts = 30;  // PINORRA_STARTS sets another count
// Threads that spin beside each desktop's starts: the lost tree shows on a loaded machine,
// seldom on an idle one. Four desktops side by side keep eight cores busy.
constexpr int LoadThreads = 2;
// A window manager that takes a stale withdrawal unmaps the tree a moment after it came up:
// the tree must still stand after this.
constexpr auto StandsFor = 1s;

int Starts() {
  const char* set = std::getenv("PINORRA_STARTS");
  const int starts = set ? std::atoi(set) : DefaultStarts;
  return starts > 0 ? starts : DefaultStarts;
}

class CpuLoad {
 public:
  explicit CpuLoad(int threads) {
    for (int i = 0; i < threads; ++i)
      Spinning.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!Ending.load(std::memory_order_relaxed))
          spin = spin + 1;
      });
  }
  ~CpuLoad() {
    Ending = true;
    for (std::thread& thread : Spinning)
      thread.join();
  }
  CpuLoad(const CpuLoad&) = delete;
  CpuLoad& operator=(const CpuLoad&) = delete;

 private:
  std::atomic<bool> Ending{false};
  std::vector<std::thread> Spinning;
};

// What the server holds of the program's windows, for a start whose tree did not come up.
std::string WindowsSeen(Connection& x, pid_t pid) {
  std::ostringstream seen;
  for (const WindowInfo& w : x.WindowsOf(pid))
    seen << " [" << w.Id << " " << w.Width << "x" << w.Height << " at " << w.X << "," << w.Y
         << (w.Viewable ? " viewable" : " not viewable")
         << (x.Shape(w.Id) ? " shaped" : " unshaped") << " WM_STATE "
         << (x.Property(w.Id, "WM_STATE").empty() ? std::string("none")
                                                  : std::to_string(x.Property(w.Id, "WM_STATE")[0]))
         << "]";
  return seen.str().empty() ? " none" : seen.str();
}

class StartedAgainAndAgain : public ::testing::TestWithParam<std::string> {};

TEST_P(StartedAgainAndAgain, BringsTheShapedTreeUpEveryTime) {
  const Desktop& desktop = Named(GetParam());
  if (const std::string missing = Missing(desktop); !missing.empty())
    GTEST_SKIP() << desktop.Name << " cannot run here: " << missing << " is not installed";
  VirtualScreen screen;
  Connection x(screen.Name());
  RunningDesktop running(screen, desktop);
  ASSERT_TRUE(running.Started()) << running.Failure() << '\n' << running.Said();
  CpuLoad load(LoadThreads);
  const std::string log =
      "/tmp/pinorra-starts-" + desktop.Name + "-" + std::to_string(getpid()) + ".log";
  const int starts = Starts();
  int lost = 0;
  for (int start = 1; start <= starts; ++start) {
    Process program(BinDir() + "/Pinorra", Session(screen), log);
    WindowInfo tree = WaitForTree(x, program);
    if (tree.Id != 0) {
      std::this_thread::sleep_for(StandsFor);
      if (!WaitFor([&] { return x.ViewableWindowsOf(program.Pid()).size() == 1; }, 5s)) tree = {};
    }
    if (tree.Id == 0) {
      ++lost;
      ADD_FAILURE() << "start " << start << ": no shaped tree came up; the program is "
                    << (program.Running() ? "still running" : "gone")
                    << ", its windows:" << WindowsSeen(x, program.Pid());
    }
    program.Signal(SIGTERM);
    // The next start must not meet this copy's single-instance claim.
    ASSERT_TRUE(program.Wait(10s).has_value()) << "start " << start << " did not end on SIGTERM";
  }
  std::cout << desktop.Name << ": " << starts - lost << " of " << starts
            << " starts brought the tree up\n";
  if (HasFailure()) {
    std::ifstream in(log);
    std::cerr << "Pinorra said:\n" << in.rdbuf() << '\n' << running.Said();
  }
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, StartedAgainAndAgain,
                         ::testing::Values("KWin", "Awesome", "Fluxbox", "LxqtOpenbox"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace Pinorra
