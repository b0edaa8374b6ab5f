// One copy a user and display, as the X server keeps it: a second start brings the running
// copy's windows back to the front, a claim taken away by another client comes back, and a
// claim held by a program that is no copy ends a start with one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "Copies.h"
#include "Desktops.h"
#include "Scenario.h"

// Xlib after Qt: Xlib defines macros that clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using namespace X11::Scenario;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;
using X11::Desktops::Desktop;
using X11::Desktops::PlainWindow;
using X11::Desktops::RunningDesktop;

constexpr auto EndsWithin = 20s;    // a second copy's start and end, on a loaded machine
constexpr long TreeShows = 20000;   // of the tree's 60-odd thousand green pixels
constexpr long TreeCovered = 1000;  // what may still show of a covered tree

std::string ClaimName() {
  return "_Pinorra_U" + std::to_string(geteuid());
}

Window OwnerOfClaim(Connection& x) {
  return XGetSelectionOwner(x.Raw(), XInternAtom(x.Raw(), ClaimName().c_str(), False));
}

// The child of the root that holds the window: the window itself, or its manager's frame.
Window TopLevelOf(Connection& x, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.Raw(), window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// Whether upper stands above lower among the root's children, as the server stacks them.
bool StacksAbove(Connection& x, Window upper, Window lower) {
  const Window up = TopLevelOf(x, upper), low = TopLevelOf(x, lower);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.Raw(), x.Root(), &root, &parent, &children, &count)) return false;
  const std::vector<Window> order(children, children + count);  // bottom first
  XFree(children);
  const auto upAt = std::find(order.begin(), order.end(), up);
  const auto lowAt = std::find(order.begin(), order.end(), low);
  return upAt != order.end() && lowAt != order.end() && upAt > lowAt;
}

// Clicks a bauble of the tree until the About window shows, as a user clicks again when a
// busy window manager was still placing the tree: a few tries, the tree's place read anew.
bool OpenAbout(Connection& x, Process& program, Window tree) {
  constexpr int Tries = 5;
  for (int tried = 0; tried < Tries; ++tried) {
    for (const WindowInfo& w : x.ViewableWindowsOf(program.Pid()))
      if (w.Id == tree) x.Click(w.X + BaubleX, w.Y + BaubleY);
    if (WaitFor([&] { return AboutWindow(x, program).has_value(); }, 3s)) return true;
  }
  return false;
}

// What the window says it is a copy of; empty when it says nothing.
std::string CopyNamedOn(Connection& x, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  std::string named;
  if (XGetWindowProperty(x.Raw(), window, XInternAtom(x.Raw(), "_Pinorra_COPY", False), 0, 16,
                         False, XA_STRING, &type, &format, &count, &after, &value) == Success &&
      value)
    named.assign(reinterpret_cast<char*>(value), count);
  if (value) XFree(value);
  return named;
}

long TreePixelsOnScreen(const VirtualScreen& screen) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = screen.Screenshot(width, height);
  const QImage shot(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                    QImage::Format_RGB32);
  return TreePixels(shot);
}

// A client that takes the selection as its own, as a careless or hostile program may; with
// name, its window says it is a copy of that program, as every copy's holder does.
class ClaimTaker {
 public:
  explicit ClaimTaker(Connection& x, const std::string& name = "") : X(x) {
    Holder = XCreateSimpleWindow(X.Raw(), X.Root(), 0, 0, 1, 1, 0, 0, 0);
    if (!name.empty())
      XChangeProperty(X.Raw(), Holder, XInternAtom(X.Raw(), "_Pinorra_COPY", False), XA_STRING, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                      static_cast<int>(name.size()));
    XSetSelectionOwner(X.Raw(), XInternAtom(X.Raw(), ClaimName().c_str(), False), Holder,
                       CurrentTime);
    XSync(X.Raw(), False);
  }
  ~ClaimTaker() {
    XDestroyWindow(X.Raw(), Holder);
    XSync(X.Raw(), False);
  }
  Window Id() const { return Holder; }

 private:
  Connection& X;
  Window Holder = 0;
};

struct Setting {
  const char* Name;
  std::optional<std::string> WindowManager;  // a desktop of the desktop tests, by name
};

void PrintTo(const Setting& setting, std::ostream* out) {
  *out << setting.Name;
}

// KWin on X, which raises no window of a program that lacks the focus on its own request.
const Desktop KWin{"KWin",
                   {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"},
                     X11::Desktops::Until::BusListens},
                    {{"kwin_x11"}, X11::Desktops::Until::ManagesWindows}},
                   true};

const Desktop* DesktopNamed(const std::string& name) {
  if (name == KWin.Name) return &KWin;
  for (const auto* list : {&X11::Desktops::All(), &X11::Desktops::More()}) {
    const auto found =
        std::find_if(list->begin(), list->end(), [&](const Desktop& d) { return d.Name == name; });
    if (found != list->end()) return &*found;
  }
  return nullptr;
}

class BroughtBack : public Copies, public ::testing::WithParamInterface<Setting> {};

// The tree and its About window, covered by a window the user went to, come back in front
// of it when the program is started again; the new copy ends as before.
TEST_P(BroughtBack, ASecondStartBringsTheCoveredTreeAndItsAboutWindowToTheFront) {
  VirtualScreen screen;
  Connection x(screen.Name());
  std::unique_ptr<RunningDesktop> desktop;
  if (GetParam().WindowManager) {
    const Desktop* named = DesktopNamed(*GetParam().WindowManager);
    ASSERT_NE(named, nullptr);
    desktop = std::make_unique<RunningDesktop>(screen, *named);
    ASSERT_TRUE(desktop->Started()) << desktop->Failure() << '\n' << desktop->Said();
  }
  Process& first = Start(Folders(Session(screen)));
  const WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u) << Seen(x, first);
  ASSERT_TRUE(OpenAbout(x, first, tree.Id));
  const WindowInfo about = *AboutWindow(x, first);
  x.MovePointer(0, 0);

  // The user goes to another window, which comes on top; the program's windows may still
  // be settling on a loaded machine, so the user raises it until it covers them.
  PlainWindow cover(x, "cover", 40, 10, 1200, 1000);
  ASSERT_TRUE(WaitFor(
      [&] {
        if (desktop) {
          X11::Desktops::Activate(x, cover.Id());
        } else {
          XRaiseWindow(x.Raw(), cover.Id());
          XSync(x.Raw(), False);
        }
        return StacksAbove(x, cover.Id(), tree.Id) && StacksAbove(x, cover.Id(), about.Id) &&
               TreePixelsOnScreen(screen) < TreeCovered;
      },
      10s))
      << "the cover does not hide the tree";

  EXPECT_EQ(Start(Folders(Session(screen))).Wait(EndsWithin), 0);
  EXPECT_TRUE(WaitFor(
      [&] {
        return StacksAbove(x, tree.Id, cover.Id()) && StacksAbove(x, about.Id, tree.Id) &&
               TreePixelsOnScreen(screen) >= TreeShows;
      },
      10s))
      << "tree above the cover: " << StacksAbove(x, tree.Id, cover.Id())
      << ", About above the tree: " << StacksAbove(x, about.Id, tree.Id)
      << ", tree pixels: " << TreePixelsOnScreen(screen)
      << (desktop ? "\n" + desktop->Said() : std::string());
  EXPECT_TRUE(first.Running());
}

// i3 is left out: its floating windows, the tree among them, stand above every tiled one,
// so nothing the user goes to covers the tree there.
INSTANTIATE_TEST_SUITE_P(Copies, BroughtBack,
                         ::testing::Values(Setting{"NoWindowManager", std::nullopt},
                                           Setting{"Openbox", "Openbox"}, Setting{"Xfwm4", "Xfwm4"},
                                           Setting{"IceWm", "IceWm"}, Setting{"KWin", "KWin"},
                                           Setting{"LxqtOpenbox", "LxqtOpenbox"},
                                           Setting{"Mate", "Mate"}, Setting{"Fluxbox", "Fluxbox"},
                                           Setting{"Awesome", "Awesome"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class OneCopyClaim : public Copies {};

// A tree the window manager minimised, as a key of its may, has nowhere to be clicked back
// from: a second start shows it again.
TEST_F(OneCopyClaim, ASecondStartShowsATreeTheWindowManagerMinimised) {
  VirtualScreen screen;
  Connection x(screen.Name());
  RunningDesktop desktop(screen, *DesktopNamed("Openbox"));
  ASSERT_TRUE(desktop.Started()) << desktop.Failure() << '\n' << desktop.Said();
  Process& first = Start(Folders(Session(screen)));
  const WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u) << Seen(x, first);
  // The About window stands on top: the tree is brought back as well as raised.
  ASSERT_TRUE(OpenAbout(x, first, tree.Id));
  XEvent iconify{};
  iconify.xclient.type = ClientMessage;
  iconify.xclient.window = tree.Id;
  iconify.xclient.message_type = XInternAtom(x.Raw(), "WM_CHANGE_STATE", False);
  iconify.xclient.format = 32;
  iconify.xclient.data.l[0] = IconicState;
  XSendEvent(x.Raw(), x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &iconify);
  XSync(x.Raw(), False);
  const auto treeShown = [&] {
    const auto windows = x.ViewableWindowsOf(first.Pid());
    return std::any_of(windows.begin(), windows.end(),
                       [&](const WindowInfo& w) { return w.Id == tree.Id; });
  };
  ASSERT_TRUE(WaitFor([&] { return !treeShown(); }, 10s));

  EXPECT_EQ(Start(Folders(Session(screen))).Wait(EndsWithin), 0);
  EXPECT_TRUE(WaitFor([&] { return treeShown() && TreePixelsOnScreen(screen) >= TreeShows; }, 10s));
  EXPECT_TRUE(AboutWindow(x, first).has_value());
}

// The running copy takes its claim back from a client that took it away, or that
// destroyed the window holding it, and a second start still finds the copy and ends.
TEST_F(OneCopyClaim, AClaimTakenAwayComesBackAndASecondStartStillEnds) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process& first = Start(Folders(Session(screen)));
  const WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u) << Seen(x, first);
  // Held by a window other than other that names the program, as the copy's holders do.
  const auto copyHolds = [&](Window other) {
    const Window owner = OwnerOfClaim(x);
    return owner != 0 && owner != other && CopyNamedOn(x, owner) == "Pinorra";
  };
  ASSERT_TRUE(copyHolds(0));
  struct Case {
    const char* Name;
    std::function<Window()> TakeAway;  // returns a window that must not hold it after
  };
  std::unique_ptr<ClaimTaker> taker;
  for (const Case& c : {Case{"taken by another client",
                             [&] {
                               taker = std::make_unique<ClaimTaker>(x);
                               return taker->Id();
                             }},
                        Case{"its holder destroyed", [&] {
                               const Window holder = OwnerOfClaim(x);
                               DestroyWindow(x, holder);
                               return holder;
                             }}}) {
    const Window other = c.TakeAway();
    EXPECT_TRUE(WaitFor([&] { return copyHolds(other); }))
        << c.Name << ": the claim stayed with " << OwnerOfClaim(x);
    Process& second = Start(Folders(Session(screen)));
    EXPECT_EQ(second.Wait(EndsWithin), 0) << c.Name;
    EXPECT_EQ(LinesHolding(Said(second), "Pinorra:"), 0) << c.Name << ": " << Said(second);
    EXPECT_TRUE(first.Running()) << c.Name;
    const auto windows = x.ViewableWindowsOf(first.Pid());
    ASSERT_EQ(windows.size(), 1u) << c.Name;
    EXPECT_EQ(windows[0].Id, tree.Id) << c.Name;
  }
}

// A claim held by a program that is no copy, or that says it is one but never answers,
// ends a start at once with one line and status 1, with no tree; once the claim goes, the
// next start runs.
TEST_F(OneCopyClaim, AClaimHeldByAStrangerEndsAStartWithOneLine) {
  VirtualScreen screen;
  Connection x(screen.Name());
  struct Case {
    const char* Name;
    std::string Says;  // what its window says of itself
    const char* Line;  // what the start's line holds
  };
  for (const Case& c : {Case{"a plain client", "", "no copy of Pinorra"},
                        Case{"one that says it is a copy", "Pinorra", "did not answer"}}) {
    ClaimTaker taker(x, c.Says);
    Process& start = Start(Folders(Session(screen)));
    EXPECT_EQ(start.Wait(EndsWithin), 1) << c.Name;
    const std::string said = Said(start);
    EXPECT_EQ(LinesHolding(said, "Pinorra: "), 1) << c.Name << ": " << said;
    EXPECT_EQ(LinesHolding(said, c.Line), 1) << c.Name << ": " << said;
    EXPECT_EQ(OwnerOfClaim(x), taker.Id()) << c.Name;
  }
  Process& after = Start(Folders(Session(screen)));
  EXPECT_NE(WaitForTree(x, after).Id, 0u);
}

}  // namespace
}  // namespace Pinorra
