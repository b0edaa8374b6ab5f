// The real program on the desktops of Debian that people run, each on a virtual X server of
// its own: window managers with their panels, and compositors that draw shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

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

// A compositor's shadow reaches some 12 to 25 pixels past a window's edge; all of that
// and more is looked at.
constexpr int ShadowMargin = 40;

bool OffTheTaskbarAndPager(Connection& x, const Desktop& desktop, unsigned long window) {
  return WaitFor([&] {
    const auto state = x.NetWmState(window);
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR") == 1 &&
           (!desktop.Pager ||
            std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_PAGER") == 1);
  });
}

// KWin keeps in _NET_WM_STATE only the states it takes: this one keeps the window out of its
// switcher.
bool OffKWinsSwitcher(Connection& x, unsigned long window) {
  return WaitFor([&] {
    const auto state = x.NetWmState(window);
    return std::count(state.begin(), state.end(), "_KDE_NET_WM_STATE_SKIP_SWITCHER") == 1;
  });
}

std::string StatesOf(Connection& x, unsigned long window) {
  std::string said;
  for (const std::string& state : x.NetWmState(window))
    said += state + " ";
  return said.empty() ? "none" : said;
}

// With the focus on `from` and `pinorras` focused just before it, Alt+Tab goes to the
// window focused before those: the switcher passes Pinorra's windows by.
void ExpectAltTabPassesBy(Connection& x, unsigned long before, const WindowInfo& pinorras,
                          unsigned long from) {
  for (unsigned long window : {before, pinorras.Id, from}) {
    Activate(x, window);
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow(x) == window; }, 10s))
        << "the window manager did not focus " << window << "; " << ActiveWindow(x)
        << " has the focus";
  }
  PressAltTab(x);
  unsigned long now = from;
  // A manager may take the focus from every window for a moment as it switches.
  ASSERT_TRUE(WaitFor([&] { return (now = ActiveWindow(x)) != from && now != 0; }, 10s))
      << "Alt+Tab left the focus where it was, or on no window: " << now;
  EXPECT_EQ(now, before) << "Alt+Tab went to " << now << " (Pinorra's window is " << pinorras.Id
                         << ")";
}

// Whether the window still stands on the screen after the switch to another workspace,
// once the window manager has hidden the test's own window, which stands on the first only.
bool StandsOnAnotherWorkspace(Connection& x, unsigned long window, unsigned long firstOnly) {
  if (!SwitchToWorkspace(x, 1)) return false;
  if (!WaitFor([&] { return !Shown(x, firstOnly); }, 10s)) {
    ADD_FAILURE() << "the window manager did not hide the test's window on the switch";
    SwitchToWorkspace(x, 0);
    return false;
  }
  const bool stands = Shown(x, window);
  SwitchToWorkspace(x, 0);
  return stands;
}

// A window manager that frames the window may map it at the frame's offset first, and move
// it where the program asks a moment later. Returns the window as it stands then.
WindowInfo ExpectCentred(Connection& x, Process& program, const WindowInfo& window,
                         const char* when) {
  std::optional<WindowInfo> seen;
  auto centred = [&] {
    seen.reset();
    for (const WindowInfo& w : x.ViewableWindowsOf(program.Pid()))
      if (w.Id == window.Id) seen = w;
    return seen && seen->X == (1280 - seen->Width) / 2 && seen->Y == (1024 - seen->Height) / 2;
  };
  if (WaitFor(centred, 5s)) return *seen;
  if (!seen) {
    ADD_FAILURE() << when << ": window " << window.Id << " is not up";
    return window;
  }
  ADD_FAILURE() << when << " stands at " << seen->X << "," << seen->Y << ", not centred at "
                << (1280 - seen->Width) / 2 << "," << (1024 - seen->Height) / 2;
  return *seen;
}

void RaiseByFocus(Connection& x, unsigned long window) {
  Activate(x, window);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow(x) == window; }, 10s))
      << "the window manager did not focus " << window;
}

class OnTheDesktop : public ::testing::TestWithParam<Desktop> {};

TEST_P(OnTheDesktop, OffTheTaskbarAndTheSwitcherWithoutShadowOrBoxAndClickedThrough) {
  const Desktop& desktop = GetParam();
  if (const std::string missing = Missing(desktop); !missing.empty())
    GTEST_SKIP() << desktop.Name << " cannot run here: " << missing << " is not installed";
  VirtualScreen screen;
  Connection x(screen.Name());
  RunningDesktop running(screen, desktop);
  ASSERT_TRUE(running.Started()) << running.Failure() << '\n' << running.Said();
  PaintRootWhite(x);
  // Under a window manager: a window behind the tree's left half, and another far off.
  std::unique_ptr<PlainWindow> behind, aside;
  if (desktop.ManagesWindows) {
    behind = std::make_unique<PlainWindow>(x, "Behind", 342, 240, 200, 500);
    aside = std::make_unique<PlainWindow>(x, "Aside", 1040, 60, 120, 80);
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto clients = x.Property(x.Root(), "_NET_CLIENT_LIST");
          return std::count(clients.begin(), clients.end(), behind->Id()) == 1 &&
                 std::count(clients.begin(), clients.end(), aside->Id()) == 1;
        },
        20s))
        << "the window manager did not take the test's windows\n"
        << running.Said();
  }
  Backdrop backdrop;
  if (desktop.PaintsWallpaper) WaitForWallpaper(screen);
  if (desktop.OwnBackground) {
    x.MovePointer(0, 0);  // where each comparison puts it
    if (behind) backdrop.ShadowCasters = {behind->Box(), aside->Box()};
    backdrop.Screen = StillScreen(screen, backdrop.ShadowCasters);
    backdrop.Reach = ShadowMargin;
  }
  const auto* desktopShows = desktop.OwnBackground ? &backdrop : nullptr;
  const std::string log =
      "/tmp/pinorra-desktop-" + desktop.Name + "-" + std::to_string(getpid()) + ".log";
  Process program(BinDir() + "/Pinorra", Session(screen), log);
  auto said = [&] {
    std::ifstream in(log);
    std::ostringstream text;
    text << "Pinorra " << program.State() << "; it said:\n" << in.rdbuf();
    text.clear();  // an empty log sets the fail bit
    text << '\n' << running.Said();
    return text.str();
  };

  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << said();
  // Centred, where the program put it, after the start-up's show, hide and show.
  tree = ExpectCentred(x, program, tree, "the tree");
  if (desktop.ManagesWindows)
    EXPECT_TRUE(OffTheTaskbarAndPager(x, desktop, tree.Id))
        << "after the start-up's hide and show: " << StatesOf(x, tree.Id);
  EXPECT_EQ(ScreenDiffers(screen, x, {tree}, ShadowMargin, 15s, desktopShows), "")
      << "around the tree";

  // Beside the tree, inside its box, a click reaches what lies behind.
  const unsigned long underneath = behind ? behind->Id() : x.Root();
  EXPECT_TRUE(ClickReaches(x, underneath, tree.X + 20, tree.Y + 300));
  EXPECT_FALSE(AboutWindow(x, program));
  if (desktop.ManagesWindows) RaiseByFocus(x, tree.Id);  // the click raised what it reached

  x.Click(tree.X + BaubleX, tree.Y + BaubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }, 10s)) << said();
  const WindowInfo about = ExpectCentred(x, program, *AboutWindow(x, program), "the About window");
  if (desktop.ManagesWindows)
    EXPECT_TRUE(OffTheTaskbarAndPager(x, desktop, about.Id))
        << "the About window: " << StatesOf(x, about.Id);
  if (desktop.Name == "KWin")
    for (const WindowInfo* w : {static_cast<const WindowInfo*>(&tree), &about})
      EXPECT_TRUE(OffKWinsSwitcher(x, w->Id)) << w->Title << ": " << StatesOf(x, w->Id);
  EXPECT_EQ(ScreenDiffers(screen, x, {about, tree}, ShadowMargin, 15s, desktopShows), "")
      << "around the About window";
  if (desktop.ManagesWindows && desktop.Switcher) {
    ExpectAltTabPassesBy(x, aside->Id(), about, behind->Id());
    ExpectAltTabPassesBy(x, behind->Id(), tree, aside->Id());
    RaiseByFocus(x, about.Id);  // above the tree again
  }

  x.Click(about.X + CloseX, about.Y + CloseY);
  ASSERT_TRUE(WaitFor([&] { return !AboutWindow(x, program); }, 10s)) << said();
  if (desktop.ManagesWindows) {
    EXPECT_TRUE(OffTheTaskbarAndPager(x, desktop, tree.Id))
        << "after an About window came and went: " << StatesOf(x, tree.Id);
    if (desktop.Switcher) ExpectAltTabPassesBy(x, aside->Id(), tree, behind->Id());
    RaiseByFocus(x, tree.Id);
    // Off the pager, it could not be moved to another workspace by the user.
    const auto workspaces = x.Property(x.Root(), "_NET_NUMBER_OF_DESKTOPS");
    if (!workspaces.empty() && workspaces[0] >= 2)
      EXPECT_TRUE(StandsOnAnotherWorkspace(x, tree.Id, aside->Id()))
          << "the tree is not on the second workspace: " << StatesOf(x, tree.Id);
    tree = ExpectCentred(x, program, tree, "the tree, back on the first workspace");
  }
  EXPECT_EQ(ScreenDiffers(screen, x, {tree}, ShadowMargin, 15s, desktopShows), "")
      << "around the tree, at the end";
  EXPECT_TRUE(program.Running());
  if (HasFailure()) {
    int width = 0, height = 0;
    const std::string shot = "/tmp/pinorra-desktop-" + desktop.Name + ".png";
    const auto shown = screen.Screenshot(width, height);
    if (X11::SavePng(shot, shown, width, height))
      std::cerr << "the screen at the end: " << shot << '\n';
    const std::string before = "/tmp/pinorra-desktop-" + desktop.Name + "-before.png";
    if (!backdrop.Screen.empty() && X11::SavePng(before, backdrop.Screen, width, height))
      std::cerr << "the screen before Pinorra: " << before << '\n';
    std::cerr << said();
  }
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, OnTheDesktop, ::testing::ValuesIn(All()),
                         [](const auto& info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(More, OnTheDesktop, ::testing::ValuesIn(More()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace Pinorra
