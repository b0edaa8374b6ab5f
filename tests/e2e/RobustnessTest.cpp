// What a careful tester tries from outside: other spellings of the display, other lock
// folders, servers and compositors that come and go, spoilt folders, a window destroyed by
// someone else, a program stuck in the window system, too few open files, absurd DPIs. The
// program stays one copy per user and display, and every ending ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "Copies.h"
#include "HeadlessWeston.h"
#include "Scenario.h"

namespace Pinorra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace X11::Scenario;
using Wayland::HeadlessWeston;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;

constexpr auto EndsWithin = 20s;  // a second copy's start and end, on a loaded machine
constexpr char CannotTell[] = "cannot tell whether another copy runs";

class Robustness : public Copies {
 protected:
  // A copy on the virtual screen through X, in the test's own folders.
  Process& StartOn(const VirtualScreen& screen, const std::vector<std::string>& wrapper = {}) {
    return Start(Folders(Session(screen)), wrapper);
  }
};

// A compositor that tells what it said when the test fails, whichever way the test ends.
class TellingWeston : public HeadlessWeston {
 public:
  ~TellingWeston() override {
    if (::testing::Test::HasFailure()) std::cerr << "weston said:\n" << Said() << "--\n";
  }
};

// The program natively on a compositor, named by the path of its socket.
Environment NativeOn(const HeadlessWeston& weston) {
  return {{"QT_QPA_PLATFORM", "wayland"},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", weston.Runtime + "/wayland-pinorra"}};
}

bool TreeShows(HeadlessWeston& weston) {
  constexpr long Enough = 20000;
  return TreePixels(weston.ShotOnce(
             [](const QImage& shot) { return TreePixels(shot) >= Enough; })) >= Enough;
}

// Xvfb on a display number that parallel tests, which take the lowest free ones, leave
// alone: tried from a number of this process on, should another test hold one.
std::unique_ptr<VirtualScreen> ScreenOnAHighNumber(int& number) {
  constexpr int Tries = 20;
  number = 300 + getpid() % 300;
  for (int tried = 0; tried < Tries; ++tried, ++number) {
    if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    try {
      return std::make_unique<VirtualScreen>(1280, 1024, 96, number);
    } catch (const std::runtime_error&) {
      // taken meanwhile: the next one
    }
  }
  throw std::runtime_error("no Xvfb on any of the display numbers tried");
}

TEST_F(Robustness, EverySpellingOfOneDisplayLeavesOneCopy) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process& first = StartOn(screen);
  const WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u) << Seen(x, first);
  const std::string number = screen.Name().substr(1);
  std::vector<Process*> others;
  for (const std::string& spelling :
       {":" + number + ".0", "unix:" + number, "unix:" + number + ".0"}) {
    Environment spelt = Folders(Session(screen));
    spelt["DISPLAY"] = spelling;
    others.push_back(&Start(spelt));
  }
  for (Process* other : others)
    EXPECT_EQ(other->Wait(EndsWithin), 0);
  EXPECT_TRUE(first.Running());
  const auto windows = x.ViewableWindowsOf(first.Pid());
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Id, tree.Id);
}

TEST_F(Robustness, ACopyWithARuntimeFolderAndOneWithoutLeaveOne) {
  {
    VirtualScreen screen;
    Connection x(screen.Name());
    Process& first = StartOn(screen);
    ASSERT_NE(WaitForTree(x, first).Id, 0u) << Seen(x, first);
    Environment without = Folders(Session(screen));
    without["XDG_RUNTIME_DIR"] = "";
    EXPECT_EQ(Start(without).Wait(EndsWithin), 0);
    EXPECT_TRUE(first.Running());
  }
  // Natively on Wayland only the lock folders can tell: one copy names the compositor's
  // socket in its runtime folder, the other by its whole path, with no runtime folder.
  TellingWeston weston;
  ASSERT_TRUE(weston.Started());
  Environment named = Folders(NativeOn(weston));
  named["XDG_RUNTIME_DIR"] = weston.Runtime;
  named["WAYLAND_DISPLAY"] = "wayland-pinorra";
  Process& first = Start(named);
  ASSERT_TRUE(TreeShows(weston));
  Environment without = Folders(NativeOn(weston));
  without["XDG_RUNTIME_DIR"] = "";
  EXPECT_EQ(Start(without).Wait(EndsWithin), 0);
  EXPECT_TRUE(first.Running());
}

TEST_F(Robustness, NativeWaylandCopiesAreOnePerCompositorWithDisplayEmptyOrUnset) {
  TellingWeston one, two;
  ASSERT_TRUE(one.Started() && two.Started());
  const std::vector<std::string> displayEmpty{"/usr/bin/env", "DISPLAY="};
  Process& first = Start(Folders(NativeOn(one)), displayEmpty);
  ASSERT_TRUE(TreeShows(one));
  Process& other = Start(Folders(NativeOn(two)), displayEmpty);  // a compositor of its own
  EXPECT_TRUE(TreeShows(two));
  EXPECT_EQ(Start(Folders(NativeOn(one))).Wait(EndsWithin), 0);  // unset, on the first one
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(other.Running());
}

// A copy of the last run, stopped (or dying) with its claim, while Xvfb hands its display
// number to a new server: the new server has no copy, so the new program stands there.
TEST_F(Robustness, ANewServerOnTheNumberOfAStoppedCopysServerGetsATreeOfItsOwn) {
  int number = 0;
  auto server = ScreenOnAHighNumber(number);
  Process* stale = nullptr;
  {
    Connection x(server->Name());
    stale = &StartOn(*server);
    ASSERT_NE(WaitForTree(x, *stale).Id, 0u) << Seen(x, *stale);
  }
  stale->Signal(SIGSTOP);
  server.reset();
  server = std::make_unique<VirtualScreen>(1280, 1024, 96, number);
  Connection x(server->Name());
  Process& fresh = StartOn(*server);
  EXPECT_NE(WaitForTree(x, fresh).Id, 0u);
  EXPECT_TRUE(fresh.Running());
}

// Lock folders spoilt by another user or the system, natively on Wayland, where the lock
// files alone decide. A spoilt place leaves the other; only when none serves do both copies
// run, each saying so once.
struct Spoilt {
  const char* Name;
  // Spoils them before the two copies start: the runtime folder, the fallback, and the
  // lock file an earlier copy left in the runtime folder (empty when none ran).
  std::function<void(const std::string& runtime, const std::string& fallback,
                     const std::string& lockFile)>
      Spoil;
  bool EarlierCopy = false;
  enum { AsItIs, ReadOnly, Full } Runtime = AsItIs;
  bool OneCopy = true;
};

// As another user leaves it, where the test may give it away.
void GiveAway(const std::string& path) {
  constexpr uid_t Nobody = 65534;
  if (geteuid() == 0 && chown(path.c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << path;
}

void PrintTo(const Spoilt& spoilt, std::ostream* out) {
  *out << spoilt.Name;
}

void PlantFile(const std::string& path) {
  fs::remove_all(path);
  std::ofstream(path) << "planted";
  GiveAway(path);
}

class SpoiltFolders : public Robustness, public ::testing::WithParamInterface<Spoilt> {};

TEST_P(SpoiltFolders, LeaveOneCopyOrElseSayItOnce) {
  const Spoilt& c = GetParam();
  TellingWeston weston;
  ASSERT_TRUE(weston.Started());
  const std::string fallback = Tmp + "/pinorra-" + std::to_string(geteuid());
  std::string lockFile;
  if (c.EarlierCopy) {
    Process& earlier = Start(Folders(NativeOn(weston)));
    ASSERT_TRUE(TreeShows(weston));
    earlier.Signal(SIGTERM);
    ASSERT_EQ(earlier.Wait(EndsWithin), 0);
    for (const auto& entry : fs::directory_iterator(Runtime))
      if (entry.path().extension() == ".lock") lockFile = entry.path();
    ASSERT_FALSE(lockFile.empty()) << "the earlier copy left no lock";
  }
  c.Spoil(Runtime, fallback, lockFile);
  std::vector<std::string> wrapper;
  if (c.Runtime == Spoilt::ReadOnly) wrapper = WithReadOnly(Runtime);
  if (c.Runtime == Spoilt::Full) wrapper = WithFull(Runtime);
  if (c.Runtime != Spoilt::AsItIs && wrapper.empty())
    GTEST_SKIP() << "no mount namespace here to make a read-only or full folder in";

  Process& first = Start(Folders(NativeOn(weston)), wrapper);
  ASSERT_TRUE(TreeShows(weston));
  Process& second = Start(Folders(NativeOn(weston)), wrapper);
  if (c.OneCopy) {
    EXPECT_EQ(second.Wait(EndsWithin), 0);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(LinesHolding(Said(first) + Said(second), CannotTell), 0);
  } else {
    EXPECT_TRUE(WaitFor([&] { return LinesHolding(Said(second), CannotTell) > 0; }, EndsWithin));
    std::this_thread::sleep_for(1s);  // a second copy that went on by mistake would be gone
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(second.Running());
    EXPECT_EQ(LinesHolding(Said(first), CannotTell), 1);
    EXPECT_EQ(LinesHolding(Said(second), CannotTell), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, SpoiltFolders,
    ::testing::Values(
        Spoilt{"AFilePlantedAsTheFallback", [](const std::string&, const std::string& fallback,
                                               const std::string&) { PlantFile(fallback); }},
        Spoilt{"AFallbackOthersCanEnter",
               [](const std::string&, const std::string& fallback, const std::string&) {
                 fs::create_directory(fallback);
                 chmod(fallback.c_str(), 0755);
                 GiveAway(fallback);
               }},
        Spoilt{"ALinkPlantedAsTheFallback",
               [](const std::string& runtime, const std::string& fallback, const std::string&) {
                 fs::create_directory_symlink(runtime, fallback);
               }},
        Spoilt{"AFolderAtTheLockPath",
               [](const std::string&, const std::string&, const std::string& lockFile) {
                 fs::remove(lockFile);
                 fs::create_directory(lockFile);
               },
               true},
        Spoilt{"AFifoAtTheLockPath",
               [](const std::string&, const std::string&, const std::string& lockFile) {
                 fs::remove(lockFile);
                 mkfifo(lockFile.c_str(), 0600);
               },
               true},
        Spoilt{"AReadOnlyRuntimeFolderWithTheLockOfAnEarlierCopy",
               [](const std::string&, const std::string& fallback, const std::string&) {
                 PlantFile(fallback);  // the runtime folder alone can hold the lock
               },
               true, Spoilt::ReadOnly},
        Spoilt{"AFullRuntimeFolder",
               [](const std::string&, const std::string&, const std::string&) {}, false,
               Spoilt::Full},
        Spoilt{"NoFolderServes",
               [](const std::string&, const std::string& fallback, const std::string&) {
                 PlantFile(fallback);
               },
               false, Spoilt::ReadOnly, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Robustness, AWindowDestroyedByAnotherProgramEndsItWithOneLine) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process& copy = StartOn(screen);
  const WindowInfo tree = WaitForTree(x, copy);
  ASSERT_NE(tree.Id, 0u) << Seen(x, copy);
  DestroyWindow(x, tree.Id);
  EXPECT_EQ(copy.Wait(EndsWithin), 1);
  EXPECT_EQ(LinesHolding(Said(copy), "Pinorra: its window was destroyed by another program"), 1);
}

// With the X server stopped, the program soon waits inside Qt for a reply that never comes:
// a signal ends it all the same, after a short grace, or at once on a second signal.
TEST_F(Robustness, ASignalEndsItEvenWhileItIsStuckInTheWindowSystem) {
  VirtualScreen screen;
  struct Case {
    std::vector<int> Signals;
    int Status;
  };
  for (const Case& c : {Case{{SIGTERM}, 128 + SIGTERM}, Case{{SIGINT, SIGHUP}, 128 + SIGHUP}}) {
    Process& copy = StartOn(screen);
    {
      Connection x(screen.Name());  // closed before the server stops
      ASSERT_NE(WaitForTree(x, copy).Id, 0u) << Seen(x, copy);
    }
    const std::string pid = std::to_string(copy.Pid());
    if (!std::ifstream("/proc/" + pid + "/task/" + pid + "/syscall"))
      GTEST_SKIP() << "cannot see where a process waits here";
    kill(screen.Pid(), SIGSTOP);
    const bool stuck = WaitFor(
        [&] {
          if (!WaitsForGood(copy.Pid())) return false;
          std::this_thread::sleep_for(300ms);
          return WaitsForGood(copy.Pid());
        },
        EndsWithin);
    for (int signal : c.Signals)
      copy.Signal(signal);
    const std::optional<int> status = copy.Wait(EndsWithin);
    kill(screen.Pid(), SIGCONT);
    ASSERT_TRUE(stuck) << "the program never got stuck";
    EXPECT_EQ(status, c.Status) << c.Signals.size() << " signals";
  }
}

TEST_F(Robustness, TooFewOpenFilesEndTheStartWithOneLine) {
  VirtualScreen screen;
  for (int allowed : {9, 10, 11}) {
    const std::string limit = "--nofile=" + std::to_string(allowed);
    Process& copy = StartOn(screen, {"/usr/bin/prlimit", limit});
    EXPECT_EQ(copy.Wait(EndsWithin), 1) << allowed;
    EXPECT_EQ(Said(copy), "Pinorra: only " + std::to_string(allowed) +
                              " open files are allowed (ulimit -n); it needs 32\n");
  }
}

TEST_F(Robustness, AnAbsurdDpiIsTakenAtTheNearestEndWithOneLine) {
  VirtualScreen screen;
  Connection x(screen.Name());
  struct Case {
    int Dpi;
    std::string Taken;
    int WindowWidth;  // the window is 10 twips narrower than the canvas, unscaled
  };
  for (const Case& c : {Case{10000, "480", 513}, Case{20000, "480", 513}, Case{1, "48", 516}}) {
    x.SetXftDpi(c.Dpi);
    Process& copy = StartOn(screen);
    // At 480 DPI the splash is wider than the tree: the tree is the shaped window left alone.
    EXPECT_TRUE(WaitFor(
        [&] {
          const auto windows = x.ViewableWindowsOf(copy.Pid());
          return windows.size() == 1 && windows[0].Width == c.WindowWidth &&
                 x.Shape(windows[0].Id).has_value();
        },
        EndsWithin))
        << c.Dpi;
    EXPECT_EQ(LinesHolding(Said(copy), "DPI"), 1) << c.Dpi;
    EXPECT_EQ(LinesHolding(Said(copy), "; taking " + c.Taken + " × " + c.Taken), 1) << c.Dpi;
    copy.Signal(SIGTERM);
    EXPECT_EQ(copy.Wait(EndsWithin), 0) << c.Dpi;
  }
}

// The splash of a second copy reaches the screen before the copy ends: its link label's
// light green stands where the centred splash covers the first copy's tree.
TEST_F(Robustness, ASecondCopyShowsItsSplashBeforeItEnds) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process& first = StartOn(screen);
  ASSERT_NE(WaitForTree(x, first).Id, 0u) << Seen(x, first);
  x.MovePointer(0, 0);  // the screen shows the pointer too
  const int left = (1280 - 133) / 2 + 170 / 15, top = (1024 - 84) / 2 + 504 / 15;
  const auto textPixels = [&] {
    int width = 0, height = 0;
    const auto shown = screen.Screenshot(width, height);
    int count = 0;
    for (int y = top; y < top + 696 / 15; ++y)
      for (int xx = left; xx < left + 1632 / 15; ++xx) {
        const std::uint32_t p = shown[static_cast<std::size_t>(y) * width + xx];
        const int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
        // The label's (128, 255, 128) over the dark green: red and blue alike and high, green
        // well above them. The tree's red and blue stay under 64.
        count += red >= 64 && std::abs(red - blue) <= 2 && green >= 200 && green - red >= 48;
      }
    return count;
  };
  // Once the first copy's own splash has gone from the screen, the tree alone shows there.
  ASSERT_TRUE(WaitFor([&] { return textPixels() == 0; })) << "the tree looks like the text";
  Process& second = StartOn(screen);
  int seen = 0;
  WaitFor(
      [&] {
        seen = std::max(seen, textPixels());
        return seen >= 50 || !second.Running();
      },
      EndsWithin);
  EXPECT_GE(seen, 50) << "the splash's text never showed";
  EXPECT_EQ(second.Wait(EndsWithin), 0);
  EXPECT_TRUE(first.Running());
}

}  // namespace
}  // namespace Pinorra
