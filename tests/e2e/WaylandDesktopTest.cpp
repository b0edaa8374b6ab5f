// Pinorra on the Wayland desktops, headless: Weston, mutter and gnome-shell, each with
// XWayland, the program started as a user starts it there (sway and KWin, where the tree
// is a layer surface on the desktop, follow below). Behind it stands a plain window
// that changes its colour once the tree is up: outside the tree the screen must show that
// window afresh, with no box, shadow or stale pixels, and clicks there must reach it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessKWin.h"
#include "HeadlessMutter.h"
#include "HeadlessSway.h"
#include "HeadlessWeston.h"
#include "PaintedTree.h"
#include "Scenario.h"
#include "WaylandShapes.h"
#include "WaylandWallpaper.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using Wayland::Desktop;

constexpr int WindowWidth = 516, WindowHeight = 607;  // the tree's window at 96 dpi
constexpr int AboutWidth = 133, AboutHeight = 84;     // and the About window's
constexpr int Margin = 40;               // around the window, where a shadow would fall
const QRgb First = qRgb(200, 60, 160);   // the backdrop before the tree is up
const QRgb Second = qRgb(40, 160, 220);  // and after

int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// The shade colours the tree is painted in: green nine times red, red equal to blue.
bool IsTreeColour(QRgb p) {
  return std::abs(qRed(p) - qBlue(p)) <= 2 && qGreen(p) >= 40 && qGreen(p) > 2 * qRed(p);
}

bool Shows(const QImage& shot, QPoint at, QRgb colour) {
  return shot.valid(at) && shot.pixel(at) == colour;
}

// The About window's red End button.
bool IsEndButtonRed(QRgb p) {
  return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

struct Box {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Right < Left; }
  void Add(int x, int y) {
    if (Empty()) {
      Left = Right = x;
      Top = Bottom = y;
    }
    Left = std::min(Left, x), Right = std::max(Right, x);
    Top = std::min(Top, y), Bottom = std::max(Bottom, y);
  }
};

Box BoxOf(const std::set<std::pair<int, int>>& shape) {
  Box box;
  for (const auto& [x, y] : shape)
    box.Add(x, y);
  return box;
}

Box TreeColoured(const QImage& shot) {
  Box box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (IsTreeColour(shot.pixel(x, y))) box.Add(x, y);
  return box;
}

long Count(const QImage& shot, const std::function<bool(QRgb)>& is) {
  long n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      n += is(shot.pixel(x, y));
  return n;
}

// What stands where the tree's window and its surroundings lie on a shot.
struct Look {
  QPoint Origin;         // of the tree's window, found from the tree's own pixels
  long TreeShown = 0;    // of the tree's pixels, those that show a tree colour
  long TreeMissing = 0;  // and those that show something else
  long Backdrop = 0;     // beside the tree: the backdrop as it is now
  long Shadow = 0;       // the backdrop darkened
  long Stale = 0;        // the backdrop as it was before
  long CanvasGreen = 0;  // the canvas's own background: a box
  long Other = 0;
  std::string Describe() const {
    std::ostringstream text;
    text << "window at " << Origin.x() << "," << Origin.y() << "; tree " << TreeShown << " shown, "
         << TreeMissing << " not; beside it " << Backdrop << " backdrop, " << Shadow << " shadow, "
         << Stale << " stale, " << CanvasGreen << " canvas green, " << Other << " other";
    return text.str();
  }
};

Look LookAt(const QImage& shot, const std::set<std::pair<int, int>>& shape) {
  Look look;
  const Box painted = BoxOf(shape);
  const Box seen = TreeColoured(shot);
  look.Origin = QPoint(seen.Left - painted.Left, seen.Top - painted.Top);
  for (int y = look.Origin.y() - Margin; y < look.Origin.y() + WindowHeight + Margin; ++y)
    for (int x = look.Origin.x() - Margin; x < look.Origin.x() + WindowWidth + Margin; ++x) {
      if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
      const QRgb p = shot.pixel(x, y);
      if (shape.count({x - look.Origin.x(), y - look.Origin.y()})) {
        (IsTreeColour(p) ? look.TreeShown : look.TreeMissing)++;
      } else if (Distance(p, Second) <= 3) {
        ++look.Backdrop;
      } else if (Distance(p, First) <= 3) {
        ++look.Stale;
      } else if (p == qRgb(0, 64, 0)) {
        ++look.CanvasGreen;
      } else if (qRed(p) <= qRed(Second) && qGreen(p) <= qGreen(Second) &&
                 qBlue(p) <= qBlue(Second)) {
        ++look.Shadow;
      } else {
        ++look.Other;
      }
    }
  return look;
}

struct DesktopCase {
  const char* Name;
  std::function<std::unique_ptr<Desktop>()> Make;
  bool ThroughX;  // the program's choice there: XWayland, or else Wayland itself
  bool Centred;   // where the compositor lets a window place itself
  // The backdrop through XWayland: through it, mutter passes the clicks beside the tree to
  // X windows only.
  bool BackdropThroughX;
  // A Wayland window has no way to ask Plasma's pager to leave it off: there it is only
  // looked for on the task manager and the switcher.
  bool OnThePager = false;
};

void PrintTo(const DesktopCase& c, std::ostream* out) {
  *out << c.Name;
}

// What the compositor and each program started on it said, for a failure.
void PrintLogs(const Desktop& desktop) {
  for (const auto& entry : std::filesystem::directory_iterator(desktop.Runtime))
    if (entry.path().extension() == ".log")
      std::cerr << "--- " << entry.path().filename().string() << ":\n"
                << Wayland::ReadText(entry.path()) << '\n';
}

// Prints the logs when the test failed by the time it goes, however it ended.
struct LogsOnFailure {
  const Desktop& Of;
  ~LogsOnFailure() {
    if (::testing::Test::HasFailure()) PrintLogs(Of);
  }
};

class OnAWaylandDesktop : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void TearDown() override {
    if (HasFailure() && Shown) PrintLogs(*Shown);
  }
  // Keeps a shot that failed a check where a person can look at it.
  void Keep(const QImage& shot, const char* what) {
    const std::string path = "/tmp/pinorra-" + std::string(GetParam().Name) + "-" + what + ".png";
    if (shot.save(QString::fromStdString(path)))
      std::cerr << "the screen " << what << ": " << path << '\n';
  }
  std::unique_ptr<Desktop> Shown;
};

// The process's X windows as the X server and the window manager see them, for a failure.
std::string Describe(X11::Connection& x, pid_t pid) {
  std::ostringstream said;
  for (const X11::WindowInfo& w : x.WindowsOf(pid)) {
    const auto wmState = x.Property(w.Id, "WM_STATE");
    said << "\n  '" << w.Title << "' " << w.Width << "x" << w.Height << "+" << w.X << "+" << w.Y
         << (w.Viewable ? " viewable" : " not viewable") << ", WM_STATE "
         << (wmState.empty() ? std::string("none") : std::to_string(wmState[0])) << ", states:";
    for (const std::string& state : x.NetWmState(w.Id))
      said << " " << state;
  }
  return said.str();
}

// The presses the backdrop took so far.
long PressesOn(const Desktop& desktop) {
  const std::string said = Wayland::ReadText(desktop.Runtime + "/backdrop.log");
  long presses = 0;
  for (std::size_t at = said.find("press "); at != std::string::npos;
       at = said.find("press ", at + 1))
    ++presses;
  return presses;
}

// Each of the program's X windows asks to be left off the task bar and the pager.
void ExpectSkipped(X11::Connection& x, const std::vector<X11::WindowInfo>& windows) {
  for (const X11::WindowInfo& w : windows) {
    std::vector<std::string> state;
    const auto skips = [&] {
      state = x.NetWmState(w.Id);
      return std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR") == 1 &&
             std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_PAGER") == 1;
    };
    const bool skipped = X11::Scenario::WaitFor(skips);
    std::string said;
    for (const std::string& name : state)
      said += name + " ";
    EXPECT_TRUE(skipped) << "'" << w.Title << "' has the states: " << said;
  }
}

// Each of the program's X windows takes clicks on its shape only: a compositor that picks
// an XWayland window for a click by its input shape passes those beside it on.
void ExpectInputCut(X11::Connection& x, const std::vector<X11::WindowInfo>& windows) {
  for (const X11::WindowInfo& w : windows) {
    const auto bounding = Wayland::ShapeOf(x, w.Id, Wayland::ShapeKind::Bounding);
    EXPECT_GT(bounding.size(), 1u) << "'" << w.Title << "' is not cut to its shape";
    EXPECT_EQ(Wayland::ShapeOf(x, w.Id, Wayland::ShapeKind::Input), bounding)
        << "'" << w.Title << "' takes clicks beside its shape";
  }
}

// KWin's task manager and switcher show the backdrop, an ordinary window, and none of the
// program's; what its pager shows goes to the log.
void ExpectOffKWinsLists(Wayland::HeadlessKWin& kwin) {
  const auto windows = kwin.Windows();
  ASSERT_TRUE(windows) << "KWin did not list its windows";
  std::string all;
  for (const auto& w : *windows)
    all += "'" + w.Title + "' (task manager " + std::to_string(w.OnTaskManager) + ", switcher " +
           std::to_string(w.OnSwitcher) + ", pager " + std::to_string(w.OnPager) + ") ";
  EXPECT_TRUE(std::any_of(windows->begin(), windows->end(),
                          [](const auto& w) { return w.Title == "Backdrop" && w.OnTaskManager; }))
      << "the list does not show what it should: " << all;
  for (const auto& w : *windows)
    if (w.Title.find("Pinorra") != std::string::npos) {
      EXPECT_FALSE(w.OnTaskManager || w.OnSwitcher) << "listed: " << all;
      if (w.OnPager) std::cerr << "KWin's pager lists '" << w.Title << "'\n";
    }
}

// The compositor's own task lists, where it shows them to a test: the backdrop, an ordinary
// window, is there, none of the program's.
void ExpectUnlisted(Desktop& desktop, bool onThePager) {
  if (onThePager) return ExpectOffKWinsLists(dynamic_cast<Wayland::HeadlessKWin&>(desktop));
  const auto listed = desktop.ListedWindows();
  if (!listed) return;
  std::string all;
  for (const std::string& title : *listed)
    all += "'" + title + "' ";
  EXPECT_NE(std::find(listed->begin(), listed->end(), "Backdrop"), listed->end())
      << "the list does not show what it should: " << all;
  for (const std::string& title : *listed)
    EXPECT_EQ(title.find("Pinorra"), std::string::npos) << "listed: " << all;
}

TEST_P(OnAWaylandDesktop, OnlyTheTreeShowsAndOnlyItTakesClicks) {
  const DesktopCase& c = GetParam();
  Shown = c.Make();
  Desktop* desktop = Shown.get();
  if (!desktop->Problem.empty()) GTEST_SKIP() << c.Name << " cannot run here: " << desktop->Problem;
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);

  auto behind = desktop->Environment;
  behind["QT_QPA_PLATFORM"] = c.BackdropThroughX ? "xcb" : "wayland";
  const auto backdrop =
      desktop->Run(X11::Scenario::BinDir() + "/tests/pinorra_backdrop", behind,
                   desktop->Runtime + "/backdrop.log",
                   {QColor(First).name().toStdString(), QColor(Second).name().toStdString()});
  const QImage bare = desktop->Screenshot();
  ASSERT_FALSE(bare.isNull()) << "no screenshot";
  const QSize screen = bare.size();
  const QPoint middle(screen.width() / 2, screen.height() / 2);
  ASSERT_TRUE(Shows(desktop->ShotWhen([&](const QImage& s) { return Shows(s, middle, First); }),
                    middle, First))
      << "the backdrop did not come up";

  X11::Connection x(desktop->XDisplay, desktop->XAuthority);
  // Each of these desktops starts a program as the test's own user.
  X11::Process program = X11::Scenario::Launch(desktop->Environment, desktop->Runtime);
  const auto seen = [&] { return X11::Scenario::Seen(x, program) + Describe(x, program.Pid()); };
  const QImage up = desktop->ShotWhen([&](const QImage& s) {
    return !s.isNull() && LookAt(s, shape).TreeShown >= long(shape.size()) * 99 / 100;
  });
  const bool treeUp = LookAt(up, shape).TreeShown >= long(shape.size()) * 99 / 100;
  if (!treeUp) Keep(up, "without-the-tree");
  ASSERT_TRUE(treeUp) << "the tree did not come up; " << seen();
  const QPoint origin = LookAt(up, shape).Origin;
  const QPoint beside = origin + QPoint(20, 20);  // in the window's box, not on the tree
  const QPoint bauble = origin + QPoint(X11::Scenario::BaubleX, X11::Scenario::BaubleY);

  // The pointer crosses the box beside the tree and leaves it, and what lies behind the tree
  // changes: both must show afresh.
  if (desktop->CanClick()) {
    desktop->MovePointer(beside.x(), beside.y());
    // A picture the compositor drew with the pointer over the box.
    desktop->Screenshot();
    desktop->MovePointer(5, screen.height() - 5);
  }
  backdrop->Signal(SIGUSR1);
  // The compositor may show the change a part at a time: the checks hold once it is all
  // there, or a stale or shadowed part stays.
  const auto settled = [&](const QImage& s) {
    const Look l = LookAt(s, shape);
    return !s.isNull() && l.TreeShown >= long(shape.size()) * 99 / 100 &&
           l.Shadow + l.Stale + l.CanvasGreen + l.Other == 0;
  };
  const QImage shot = desktop->ShotWhen(settled, 20s);
  ASSERT_FALSE(shot.isNull()) << "no screenshot";
  const Look look = LookAt(shot, shape);
  SCOPED_TRACE(look.Describe());
  EXPECT_GE(look.TreeShown, long(shape.size()) * 99 / 100) << "the tree is not all there";
  EXPECT_EQ(look.Shadow, 0) << "a shadow lies beside the tree";
  EXPECT_EQ(look.Stale, 0) << "what lay behind the tree before still shows";
  EXPECT_EQ(look.CanvasGreen, 0) << "the tree stands in a box";
  EXPECT_EQ(look.Other, 0);
  if (c.Centred)
    EXPECT_EQ(look.Origin,
              QPoint((screen.width() - WindowWidth) / 2, (screen.height() - WindowHeight) / 2));
  if (HasFailure()) Keep(shot, "with-the-tree");

  // The program's own choice of platform, seen from XWayland: its windows there, or none.
  const auto before = x.ViewableWindowsOf(program.Pid());
  EXPECT_EQ(before.size(), c.ThroughX ? 1u : 0u)
      << (c.ThroughX ? "not through XWayland" : "not natively");
  ExpectSkipped(x, before);
  ExpectInputCut(x, before);
  ExpectUnlisted(*desktop, c.OnThePager);

  if (!desktop->CanClick()) {
    std::cerr << c.Name << " takes no input from a test here: no clicks are tried\n";
  } else {
    // A click on a bauble opens the About window and reaches nothing behind it.
    const long presses = PressesOn(*desktop);
    desktop->Click(bauble.x(), bauble.y());
    const QImage about =
        desktop->ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) > 50; }, 20s);
    EXPECT_GT(Count(about, IsEndButtonRed), 50)
        << "a click on a bauble opened no About window; " << seen();
    EXPECT_EQ(PressesOn(*desktop), presses) << "the click on the bauble reached the backdrop";
    if (c.ThroughX) {
      const auto windows = x.ViewableWindowsOf(program.Pid());
      EXPECT_EQ(windows.size(), 2u);
      ExpectSkipped(x, windows);
      ExpectInputCut(x, windows);
    }
    ExpectUnlisted(*desktop, c.OnThePager);
    // Its Close button closes it again; it stands centred, as the tree does.
    const QPoint aboutAt((screen.width() - AboutWidth) / 2, (screen.height() - AboutHeight) / 2);
    desktop->Click(aboutAt.x() + X11::Scenario::CloseX, aboutAt.y() + X11::Scenario::CloseY);
    EXPECT_EQ(
        Count(desktop->ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) == 0; }, 20s),
              IsEndButtonRed),
        0)
        << "the About window did not close";
    // A click beside the tree, in its window's box, reaches the backdrop and opens nothing.
    // The backdrop comes to the front then: it goes last.
    desktop->Click(beside.x(), beside.y());
    EXPECT_TRUE(X11::Scenario::WaitFor([&] { return PressesOn(*desktop) == presses + 1; }, 10s))
        << "the click beside the tree did not reach the backdrop";
    // An About window would open within the time a click on the tree takes to open one.
    EXPECT_EQ(
        Count(desktop->ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) > 0; }, 2s),
              IsEndButtonRed),
        0)
        << "an About window opened";
  }
  EXPECT_TRUE(program.Running()) << seen();
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(20s), 0) << seen();
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, OnAWaylandDesktop,
    ::testing::Values(DesktopCase{"Weston",
                                  [] {
                                    return std::make_unique<Wayland::HeadlessWeston>(
                                        1, Wayland::HeadlessWeston::X::XWayland);
                                  },
                                  false, false, false},
                      DesktopCase{"Mutter",
                                  [] {
                                    return std::make_unique<Wayland::HeadlessMutter>(
                                        Wayland::HeadlessMutter::Shell::None);
                                  },
                                  true, true, true},
                      DesktopCase{"GnomeShell",
                                  [] {
                                    return std::make_unique<Wayland::HeadlessMutter>(
                                        Wayland::HeadlessMutter::Shell::Gnome);
                                  },
                                  true, true, true},
                      // Natively through the Plasma shell, where KWin offers no layer shell:
                      // clicks beside the tree reach a Wayland window behind and an X one.
                      DesktopCase{"KWinPlasmaShell",
                                  [] {
                                    return std::make_unique<Wayland::HeadlessKWin>(
                                        Wayland::HeadlessKWin::Shells::WithoutLayerShell);
                                  },
                                  false, true, false, true},
                      DesktopCase{"KWinPlasmaShellOverX",
                                  [] {
                                    return std::make_unique<Wayland::HeadlessKWin>(
                                        Wayland::HeadlessKWin::Shells::WithoutLayerShell);
                                  },
                                  false, true, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra

namespace Pinorra {
namespace {

struct LayerCase {
  const char* Name;
  std::function<std::unique_ptr<Desktop>()> Make;
};

void PrintTo(const LayerCase& c, std::ostream* out) {
  *out << c.Name;
}

class OnALayerShell : public ::testing::TestWithParam<LayerCase> {};

Box EndButton(const QImage& shot) {
  Box red;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (IsEndButtonRed(shot.pixel(x, y))) red.Add(x, y);
  return red;
}

// Where the compositor offers the layer shell, the program's windows are layer surfaces of
// its own: the tree under the windows, on the desktop, as a decoration stands, the About
// window above them. Behind the tree lies the desktop's wallpaper, a layer surface of the
// test's own.
TEST_P(OnALayerShell, TheTreeIsADecorationOfItsOwnOnTheDesktop) {
  const auto made = GetParam().Make();
  Desktop& desktop = *made;
  if (!desktop.Problem.empty())
    GTEST_SKIP() << GetParam().Name << " cannot run here: " << desktop.Problem;
  const LogsOnFailure logs{desktop};
  Wayland::Wallpaper wallpaper(
      desktop.Environment["XDG_RUNTIME_DIR"] + "/" + desktop.Environment["WAYLAND_DISPLAY"],
      Second);
  ASSERT_TRUE(wallpaper.Up()) << "no wallpaper";
  const QImage bare = desktop.Screenshot();
  ASSERT_FALSE(bare.isNull()) << "no screenshot";
  const int width = bare.width(), height = bare.height();
  const QPoint middle(width / 2, height / 2);
  ASSERT_TRUE(Shows(desktop.ShotWhen([&](const QImage& s) { return Shows(s, middle, Second); }),
                    middle, Second));
  // The task list shows an ordinary window: it reads what a task bar reads.
  {
    auto environment = desktop.Environment;
    environment["QT_QPA_PLATFORM"] = "wayland";
    const auto ordinary = desktop.Run(X11::Scenario::BinDir() + "/tests/pinorra_backdrop",
                                      environment, desktop.Runtime + "/backdrop.log",
                                      {QColor(First).name().toStdString(), "#000000"});
    EXPECT_TRUE(X11::Scenario::WaitFor(
        [&] {
          const auto listed = desktop.ListedWindows();
          return listed && std::count(listed->begin(), listed->end(), "Backdrop") == 1;
        },
        20s))
        << "the task list does not show an ordinary window";
  }
  ASSERT_TRUE(X11::Scenario::WaitFor(
      [&] {
        const auto listed = desktop.ListedWindows();
        return listed && listed->empty();
      },
      20s));

  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const auto running = desktop.Run(X11::Scenario::BinDir() + "/Pinorra", desktop.Environment,
                                   desktop.Runtime + "/pinorra.log");
  X11::Process& program = *running;
  const auto up = [&](const QImage& s) {
    return !s.isNull() && LookAt(s, shape).TreeShown >= long(shape.size()) * 99 / 100;
  };
  ASSERT_TRUE(up(desktop.ShotWhen(up))) << "the tree did not come up; it " << program.State();
  // Once it is all there, nothing beside it shows but the wallpaper.
  const auto settled = [&](const QImage& s) {
    const Look l = LookAt(s, shape);
    return up(s) && l.Shadow + l.Stale + l.CanvasGreen + l.Other == 0;
  };
  const Look look = LookAt(desktop.ShotWhen(settled, 20s), shape);
  SCOPED_TRACE(look.Describe());
  // Centred; where the free space is odd, the compositor puts the half pixel either side.
  const QPoint centred((width - WindowWidth) / 2, (height - WindowHeight) / 2);
  EXPECT_LE((look.Origin - centred).manhattanLength(), 2) << "not centred";
  EXPECT_GE(look.Origin.x(), centred.x());
  EXPECT_GE(look.Origin.y(), centred.y());
  EXPECT_EQ(look.Shadow + look.Stale + look.CanvasGreen + look.Other, 0)
      << "something beside the tree changed";
  const auto listed = desktop.ListedWindows();
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty()) << "listed: " << (listed->empty() ? "" : listed->front());

  // A click on a bauble opens the About window, centred, and reaches nothing behind.
  const QPoint origin = look.Origin;
  const QPoint bauble = origin + QPoint(X11::Scenario::BaubleX, X11::Scenario::BaubleY);
  desktop.Click(bauble.x(), bauble.y());
  const QImage about =
      desktop.ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) > 50; }, 20s);
  ASSERT_GT(Count(about, IsEndButtonRed), 50) << "a click on a bauble opened no About window";
  EXPECT_EQ(wallpaper.Presses(), 0) << "the click on the bauble reached the wallpaper";
  const QPoint aboutAt((width - AboutWidth) / 2, (height - AboutHeight) / 2);
  const Box end = EndButton(about);
  EXPECT_TRUE(end.Left >= aboutAt.x() && end.Right < aboutAt.x() + AboutWidth &&
              end.Top >= aboutAt.y() && end.Bottom < aboutAt.y() + AboutHeight)
      << "the About window is not centred: its End button at " << end.Left << "," << end.Top;
  EXPECT_TRUE(desktop.ListedWindows()->empty()) << "the About window is listed";

  // Its Close button closes it; a click beside the tree then reaches the wallpaper.
  desktop.Click(aboutAt.x() + X11::Scenario::CloseX, aboutAt.y() + X11::Scenario::CloseY);
  EXPECT_EQ(
      Count(desktop.ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) == 0; }, 20s),
            IsEndButtonRed),
      0)
      << "the About window did not close";
  const QPoint beside = origin + QPoint(20, 20);
  desktop.Click(beside.x(), beside.y());
  EXPECT_TRUE(X11::Scenario::WaitFor([&] { return wallpaper.Presses() == 1; }, 10s))
      << "the click beside the tree did not reach the wallpaper";

  // A second copy ends during its start-up.
  const auto second = desktop.Run(X11::Scenario::BinDir() + "/Pinorra", desktop.Environment,
                                  desktop.Runtime + "/second.log");
  EXPECT_EQ(second->Wait(30s), 0) << "the second copy " << second->State() << "; it said:\n"
                                  << second->Said();

  // End, on a new About window, ends the program.
  desktop.Click(bauble.x(), bauble.y());
  const Box red = EndButton(
      desktop.ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) > 50; }, 20s));
  ASSERT_FALSE(red.Empty()) << "no About window the second time";
  desktop.Click((red.Left + red.Right) / 2, (red.Top + red.Bottom) / 2);
  EXPECT_EQ(program.Wait(20s), 0) << "End did not end the program";
}

// 2 × 2 blocks of the box whose four pixels are not all alike: few where the compositor
// scaled a picture of single pixels up (sway smooths it, and blocks differ only along its
// edges), many where text was drawn at the output's own pixels.
long FineBlocks(const QImage& shot, const QRect& box) {
  long fine = 0;
  for (int y = box.top() & ~1; y + 1 <= box.bottom(); y += 2)
    for (int x = box.left() & ~1; x + 1 <= box.right(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      fine +=
          p != shot.pixel(x + 1, y) || p != shot.pixel(x, y + 1) || p != shot.pixel(x + 1, y + 1);
    }
  return fine;
}

// On an output that sway scales by two, the layer surfaces have twice the pixels: the tree
// stands at twice its size, and the About window's text is drawn at the output's own
// pixels, finer than a picture of single pixels scaled up.
TEST(OnALayerShellScaledByTwo, TheWindowsHaveTheOutputsPixels) {
  Wayland::HeadlessSway sway(2);
  if (!sway.Problem.empty()) GTEST_SKIP() << "sway cannot run here: " << sway.Problem;
  const LogsOnFailure logs{sway};
  Wayland::Wallpaper wallpaper(
      sway.Environment["XDG_RUNTIME_DIR"] + "/" + sway.Environment["WAYLAND_DISPLAY"], Second);
  ASSERT_TRUE(wallpaper.Up()) << "no wallpaper";
  const auto running = sway.Run(X11::Scenario::BinDir() + "/Pinorra", sway.Environment,
                                sway.Runtime + "/pinorra.log");
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const long treePixels = long(shape.size());
  const Box painted = BoxOf(shape);
  const auto up = [&](const QImage& s) {
    return Count(s, IsTreeColour) >= 4 * treePixels * 99 / 100;
  };
  const QImage shot = sway.ShotWhen(up);
  ASSERT_TRUE(up(shot)) << "the tree did not come up at twice the size";
  const int width = Wayland::HeadlessSway::Width, height = Wayland::HeadlessSway::Height;
  ASSERT_EQ(shot.size(), QSize(2 * width, 2 * height));
  const Box tree = TreeColoured(shot);
  EXPECT_GE(tree.Bottom - tree.Top + 2, 2 * (painted.Bottom - painted.Top + 1))
      << "the tree is not twice its size";
  // The pointer moves in logical pixels.
  const QPoint origin((width - WindowWidth) / 2, (height - WindowHeight) / 2);
  sway.Click(origin.x() + X11::Scenario::BaubleX, origin.y() + X11::Scenario::BaubleY);
  const QImage about =
      sway.ShotWhen([](const QImage& s) { return Count(s, IsEndButtonRed) > 4 * 50; }, 20s);
  ASSERT_GT(Count(about, IsEndButtonRed), 4 * 50) << "no About window";
  const QRect aboutBox(width - AboutWidth, height - AboutHeight, 2 * AboutWidth, 2 * AboutHeight);
  EXPECT_GT(FineBlocks(about, aboutBox), 400)
      << "the About window was scaled up from single pixels";
  EXPECT_TRUE(running->Running());
}

struct TwoOutputsCase {
  const char* Name;
  std::function<std::unique_ptr<Desktop>()> Make;
  QSize Output;  // each output's, side by side
  // The first output's picture, or the second's.
  std::function<QImage(Desktop&, int)> ShotOf;
  // Gives the second output the focus: the compositor puts there what names no output.
  std::function<bool(Desktop&)> FocusSecond;
};

void PrintTo(const TwoOutputsCase& c, std::ostream* out) {
  *out << c.Name;
}

class OnALayerShellWithTwoOutputs : public ::testing::TestWithParam<TwoOutputsCase> {};

// On two outputs the program's windows stand together on the first, where Qt's primary
// screen is, though the focus is on the second. The splash never shows on the second; the
// About window opens beside the tree, not where the focus is (on KWin the focus follows
// the pointer, which the click brings to the first).
TEST_P(OnALayerShellWithTwoOutputs, TheWindowsStandOnTheTreesOutput) {
  const TwoOutputsCase& c = GetParam();
  const auto made = c.Make();
  Desktop& desktop = *made;
  if (!desktop.Problem.empty()) GTEST_SKIP() << c.Name << " cannot run here: " << desktop.Problem;
  const LogsOnFailure logs{desktop};
  ASSERT_TRUE(c.FocusSecond(desktop)) << desktop.Said();
  const QImage bareSecond = c.ShotOf(desktop, 1);
  ASSERT_EQ(bareSecond.size(), c.Output);
  const auto running = desktop.Run(X11::Scenario::BinDir() + "/Pinorra", desktop.Environment,
                                   desktop.Runtime + "/pinorra.log");
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const auto up = [&](const QImage& s) {
    return !s.isNull() && LookAt(s, shape).TreeShown >= long(shape.size()) * 99 / 100;
  };
  QImage first, second;
  long secondChanged = 0;  // pixels of the second output that ever differed from its bare screen
  const auto look = [&] {
    first = c.ShotOf(desktop, 0);
    second = c.ShotOf(desktop, 1);
    if (second.size() == bareSecond.size())
      for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
          secondChanged += second.pixel(x, y) != bareSecond.pixel(x, y);
    return up(first) || up(second);
  };
  const auto said = [&] { return "the program said:\n" + running->Said(); };
  ASSERT_TRUE(X11::Scenario::WaitFor(look, 60s)) << "the tree did not come up; " << said();
  EXPECT_TRUE(up(first)) << "the tree is not on the first output";
  EXPECT_EQ(secondChanged, 0) << "the second output showed something of the program";
  const QPoint origin = LookAt(first, shape).Origin;
  const QPoint centred((c.Output.width() - WindowWidth) / 2,
                       (c.Output.height() - WindowHeight) / 2);
  EXPECT_LE((origin - centred).manhattanLength(), 2) << "not centred on its output";

  ASSERT_TRUE(c.FocusSecond(desktop));
  desktop.Click(origin.x() + X11::Scenario::BaubleX, origin.y() + X11::Scenario::BaubleY);
  const auto aboutUp = [&] {
    first = c.ShotOf(desktop, 0);
    second = c.ShotOf(desktop, 1);
    return Count(first, IsEndButtonRed) > 50 || Count(second, IsEndButtonRed) > 50;
  };
  ASSERT_TRUE(X11::Scenario::WaitFor(aboutUp, 20s)) << "no About window; " << said();
  EXPECT_GT(Count(first, IsEndButtonRed), 50) << "the About window is not beside the tree";
  EXPECT_EQ(Count(second, IsEndButtonRed), 0) << "the About window is on the second output";
  EXPECT_TRUE(running->Running()) << said();
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, OnALayerShellWithTwoOutputs,
    ::testing::Values(
        TwoOutputsCase{
            "Sway", [] { return std::make_unique<Wayland::HeadlessSway>(1, 2); },
            QSize(Wayland::HeadlessSway::Width, Wayland::HeadlessSway::Height),
            [](Desktop& d, int n) {
              return static_cast<Wayland::HeadlessSway&>(d).ScreenshotOf("HEADLESS-" +
                                                                         std::to_string(n + 1));
            },
            [](Desktop& d) { return static_cast<Wayland::HeadlessSway&>(d).Focus("HEADLESS-2"); }},
        // KWin's screenshot holds both outputs; its focus is on the output under the pointer.
        TwoOutputsCase{"KWin",
                       [] {
                         return std::make_unique<Wayland::HeadlessKWin>(
                             Wayland::HeadlessKWin::Shells::All, 2);
                       },
                       QSize(Wayland::HeadlessKWin::Width, Wayland::HeadlessKWin::Height),
                       [](Desktop& d, int n) {
                         const int w = Wayland::HeadlessKWin::Width,
                                   h = Wayland::HeadlessKWin::Height;
                         return d.Screenshot().copy(n * w, 0, w, h);
                       },
                       [](Desktop& d) {
                         d.MovePointer(Wayland::HeadlessKWin::Width * 3 / 2,
                                       Wayland::HeadlessKWin::Height / 2);
                         return true;
                       }}),
    [](const auto& info) { return std::string(info.param.Name); });

// On outputs of two scales the program's windows take the scale of the output they stand
// on, not that of Qt's primary screen, and follow it when it changes while they are shown:
// once the tree's output scales by two, the tree stands at twice its size and the About
// window's text is drawn at that output's own pixels, finer than single pixels scaled up.
TEST(OnALayerShellWithMixedScales, TheWindowsFollowTheirOutputsScale) {
  Wayland::HeadlessSway sway(std::vector<int>{1, 2});
  if (!sway.Problem.empty()) GTEST_SKIP() << "sway cannot run here: " << sway.Problem;
  const LogsOnFailure logs{sway};
  const int width = Wayland::HeadlessSway::Width, height = Wayland::HeadlessSway::Height;
  const auto running = sway.Run(X11::Scenario::BinDir() + "/Pinorra", sway.Environment,
                                sway.Runtime + "/pinorra.log");
  const auto said = [&] { return "the program said:\n" + running->Said(); };
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const long treePixels = long(shape.size());
  const Box painted = BoxOf(shape);
  // Each output's own picture: grim draws the whole layout at the largest scale.
  const auto shotOfFirst = [&] { return sway.ScreenshotOf("HEADLESS-1"); };
  QImage up;
  X11::Scenario::WaitFor(
      [&] { return LookAt(up = shotOfFirst(), shape).TreeShown >= treePixels * 99 / 100; }, 60s);
  ASSERT_GE(LookAt(up, shape).TreeShown, treePixels * 99 / 100)
      << "the tree did not come up on the first output; " << said();
  const QPoint origin((width - WindowWidth) / 2, (height - WindowHeight) / 2);
  EXPECT_LE((LookAt(up, shape).Origin - origin).manhattanLength(), 2) << "not centred";
  sway.Click(origin.x() + X11::Scenario::BaubleX, origin.y() + X11::Scenario::BaubleY);
  ASSERT_TRUE(X11::Scenario::WaitFor([&] { return Count(shotOfFirst(), IsEndButtonRed) > 50; }))
      << "no About window; " << said();
  sway.MovePointer(2 * width - 5, height - 5);

  // The scales swap: the windows' output now has twice the pixels, the other one each.
  ASSERT_TRUE(
      sway.Command({"output", "HEADLESS-1", "mode",
                    std::to_string(2 * width) + "x" + std::to_string(2 * height), "scale", "2"}))
      << sway.Said();
  ASSERT_TRUE(sway.Command({"output", "HEADLESS-2", "mode",
                            std::to_string(width) + "x" + std::to_string(height), "scale", "1"}))
      << sway.Said();
  // A picture of single pixels that sway scales up comes out smoothed: its 2 × 2 blocks
  // differ where the picture's pixels do (some 70 of the About window's, 500 of the tree's
  // above it), while one drawn at the output's pixels shows the tree's canvas pixels as
  // whole blocks and the About window's text at its own pixels (some 870 blocks).
  const QRect aboutBox(width - AboutWidth, height - AboutHeight, 2 * AboutWidth, 2 * AboutHeight);
  const QRect treeAboveAbout(2 * origin.x(), 2 * origin.y(), 2 * WindowWidth,
                             aboutBox.top() - 2 * origin.y());
  const auto followed = [&](const QImage& s) {
    return s.size() == QSize(2 * width, 2 * height) &&
           Count(s, IsTreeColour) >= 4 * treePixels * 99 / 100 &&
           FineBlocks(s, treeAboveAbout) == 0 && FineBlocks(s, aboutBox) > 400;
  };
  QImage shot;
  X11::Scenario::WaitFor([&] { return followed(shot = shotOfFirst()); }, 20s);
  ASSERT_EQ(shot.size(), QSize(2 * width, 2 * height)) << "sway did not scale the output";
  EXPECT_GE(Count(shot, IsTreeColour), 4 * treePixels * 99 / 100)
      << "the tree is not at twice its size";
  const Box tree = TreeColoured(shot);
  EXPECT_GE(tree.Bottom - tree.Top + 2, 2 * (painted.Bottom - painted.Top + 1))
      << "the tree is not twice its size";
  EXPECT_LE(std::abs(tree.Top - 2 * (origin.y() + painted.Top)), 2) << "the tree is not centred";
  EXPECT_EQ(FineBlocks(shot, treeAboveAbout), 0)
      << "the tree was scaled up from a picture of single pixels; " << said();
  EXPECT_GT(FineBlocks(shot, aboutBox), 400)
      << "the About window was scaled up from a picture of single pixels; " << said();
  EXPECT_TRUE(running->Running()) << said();
}

// When the output the program's windows stand on goes, they come back on the one that
// remains, centred there at its scale, and the program goes on as it was: the tree
// animates still, and the About window that was open is open there and takes its clicks.
TEST(OnALayerShellWithAnOutputUnplugged, TheWindowsComeBackOnTheOutputThatRemains) {
  Wayland::HeadlessSway sway(std::vector<int>{1, 2}, true);
  if (!sway.Problem.empty()) GTEST_SKIP() << "sway cannot run here: " << sway.Problem;
  const LogsOnFailure logs{sway};
  const int width = Wayland::HeadlessSway::Width, height = Wayland::HeadlessSway::Height;
  const auto running = sway.Run(X11::Scenario::BinDir() + "/Pinorra", sway.Environment,
                                sway.Runtime + "/pinorra.log");
  const auto said = [&] { return "the program said:\n" + running->Said(); };
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const long treePixels = long(shape.size());
  const Box painted = BoxOf(shape);
  const std::string first = sway.OutputName(1), second = sway.OutputName(2);
  QImage shot;
  const QPoint origin((width - WindowWidth) / 2, (height - WindowHeight) / 2);
  // The host may give an output's window its size a moment after sway has started, and
  // sway centres the tree again then.
  X11::Scenario::WaitFor(
      [&] {
        shot = sway.ScreenshotOf(first);
        return LookAt(shot, shape).TreeShown >= treePixels * 99 / 100 &&
               (LookAt(shot, shape).Origin - origin).manhattanLength() <= 2;
      },
      60s);
  ASSERT_GE(LookAt(shot, shape).TreeShown, treePixels * 99 / 100)
      << "the tree did not come up on the first output; " << said();
  ASSERT_LE((LookAt(shot, shape).Origin - origin).manhattanLength(), 2)
      << "not centred: at " << LookAt(shot, shape).Origin.x() << ","
      << LookAt(shot, shape).Origin.y() << " of an output " << shot.width() << "x" << shot.height();
  sway.Click(origin.x() + X11::Scenario::BaubleX, origin.y() + X11::Scenario::BaubleY);
  ASSERT_TRUE(X11::Scenario::WaitFor([&] {
    return Count(sway.ScreenshotOf(first), IsEndButtonRed) > 50;
  })) << "no About window; "
      << said();

  ASSERT_TRUE(sway.Unplug(first)) << sway.Said();
  // On the output scaled by two: at twice their size, the tree's canvas pixels whole
  // blocks, the About window's text at the output's pixels.
  const QRect aboutBox(width - AboutWidth, height - AboutHeight, 2 * AboutWidth, 2 * AboutHeight);
  const QRect treeAboveAbout(2 * origin.x(), 2 * origin.y(), 2 * WindowWidth,
                             aboutBox.top() - 2 * origin.y());
  const auto back = [&](const QImage& s) {
    return s.size() == QSize(2 * width, 2 * height) &&
           Count(s, IsTreeColour) >= 4 * treePixels * 99 / 100 &&
           FineBlocks(s, treeAboveAbout) == 0 && FineBlocks(s, aboutBox) > 400;
  };
  X11::Scenario::WaitFor([&] { return back(shot = sway.ScreenshotOf(second)); }, 20s);
  ASSERT_EQ(shot.size(), QSize(2 * width, 2 * height)) << "no second output";
  ASSERT_GE(Count(shot, IsTreeColour), 4 * treePixels * 99 / 100)
      << "the tree did not come back; " << said();
  const Box tree = TreeColoured(shot);
  EXPECT_LE(std::abs(tree.Top - 2 * (origin.y() + painted.Top)), 2) << "not centred";
  EXPECT_LE(std::abs(tree.Left - 2 * (origin.x() + painted.Left)), 2) << "not centred";
  EXPECT_EQ(FineBlocks(shot, treeAboveAbout), 0) << "the tree is not at the output's scale";
  EXPECT_GT(FineBlocks(shot, aboutBox), 400)
      << "the About window did not come back at the output's scale; " << said();
  // The animation goes on: the tree's pixels change.
  const QImage still = shot.copy(treeAboveAbout);
  EXPECT_TRUE(X11::Scenario::WaitFor(
      [&] { return sway.ScreenshotOf(second).copy(treeAboveAbout) != still; }, 20s))
      << "the tree stands still";
  // The About window's Close button closes it.
  const QPoint aboutAt((width - AboutWidth) / 2, (height - AboutHeight) / 2);
  sway.Click(aboutAt.x() + X11::Scenario::CloseX, aboutAt.y() + X11::Scenario::CloseY);
  EXPECT_TRUE(X11::Scenario::WaitFor(
      [&] { return Count(sway.ScreenshotOf(second), IsEndButtonRed) == 0; }, 20s))
      << "the About window did not close; " << said();
  EXPECT_TRUE(running->Running()) << said();
}

// When every output goes, the program waits without one, and its windows come back on
// the next output plugged in.
TEST(OnALayerShellWithAnOutputUnplugged, WithNoneLeftTheTreeComesBackOnTheNextOne) {
  Wayland::HeadlessSway sway(std::vector<int>{1}, true);
  if (!sway.Problem.empty()) GTEST_SKIP() << "sway cannot run here: " << sway.Problem;
  const LogsOnFailure logs{sway};
  const auto running = sway.Run(X11::Scenario::BinDir() + "/Pinorra", sway.Environment,
                                sway.Runtime + "/pinorra.log");
  const auto said = [&] { return "the program said:\n" + running->Said(); };
  const auto shape = Testing::PaintedShape(15, WindowWidth, WindowHeight);
  const long treePixels = long(shape.size());
  QImage shot;
  const auto up = [&](const std::string& output) {
    return X11::Scenario::WaitFor(
        [&] {
          shot = sway.ScreenshotOf(output);
          return LookAt(shot, shape).TreeShown >= treePixels * 99 / 100;
        },
        30s);
  };
  ASSERT_TRUE(up(sway.OutputName(1))) << "the tree did not come up; " << said();
  ASSERT_TRUE(sway.Unplug(sway.OutputName(1))) << sway.Said();
  ASSERT_TRUE(sway.PlugIn()) << sway.Said();
  // sway numbers the new output on from the last.
  ASSERT_TRUE(up(sway.OutputName(2))) << "the tree did not come back; " << said();
  const QPoint centred((shot.width() - WindowWidth) / 2, (shot.height() - WindowHeight) / 2);
  EXPECT_LE((LookAt(shot, shape).Origin - centred).manhattanLength(), 2) << "not centred";
  EXPECT_TRUE(running->Running()) << said();
}

// A layer window whose size changes while it is shown: the surface takes the new size,
// centred afresh, its picture drawn whole at that size, and clicks over the part it grew by
// reach it, not what lies behind. The program sizes its own windows before they show: a
// window of the test's own, on the program's layer side, grows on its first press.
TEST(OnALayerShellResized, TheSurfaceFollowsTheWindowsSize) {
  const std::string program = X11::Scenario::BinDir() + "/tests/pinorra_layer_resize";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "built without layer surfaces";
  Wayland::HeadlessSway sway;
  if (!sway.Problem.empty()) GTEST_SKIP() << "sway cannot run here: " << sway.Problem;
  const LogsOnFailure logs{sway};
  Wayland::Wallpaper wallpaper(
      sway.Environment["XDG_RUNTIME_DIR"] + "/" + sway.Environment["WAYLAND_DISPLAY"], Second);
  ASSERT_TRUE(wallpaper.Up()) << "no wallpaper";
  auto environment = sway.Environment;
  environment["QT_QPA_PLATFORM"] = "wayland";
  const std::string log = sway.Runtime + "/resize.log";
  const auto running = sway.Run(program, environment, log);
  const QRgb colour = qRgb(250, 200, 0);  // the window's
  const auto shown = [&](const QImage& s) {
    Box box;
    long pixels = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, y) == colour) box.Add(x, y), ++pixels;
    return std::make_pair(box, pixels);
  };
  const QPoint middle(Wayland::HeadlessSway::Width / 2, Wayland::HeadlessSway::Height / 2);
  // Whole and centred: every pixel of a box of that size, about the output's middle.
  const auto stands = [&](const QImage& s, int width, int height) {
    const auto [box, pixels] = shown(s);
    return pixels == long(width) * height && box.Right - box.Left + 1 == width &&
           std::abs((box.Left + box.Right + 1) / 2 - middle.x()) <= 1 &&
           std::abs((box.Top + box.Bottom + 1) / 2 - middle.y()) <= 1;
  };
  const auto describe = [&](const QImage& s) {
    const auto [box, pixels] = shown(s);
    std::ostringstream text;
    text << pixels << " pixels of the window's colour in " << box.Left << "," << box.Top << " to "
         << box.Right << "," << box.Bottom << "; it said:\n"
         << Wayland::ReadText(log);
    return text.str();
  };
  const auto presses = [&] {
    const std::string said = Wayland::ReadText(log);
    long n = 0;
    for (auto at = said.find("press "); at != std::string::npos; at = said.find("press ", at + 1))
      ++n;
    return n;
  };

  const QImage small = sway.ShotWhen([&](const QImage& s) { return stands(s, 200, 100); });
  ASSERT_TRUE(stands(small, 200, 100)) << "the window did not come up: " << describe(small);
  sway.Click(middle.x(), middle.y());
  // sway draws the pointer into the picture: out of the way.
  sway.MovePointer(5, Wayland::HeadlessSway::Height - 5);
  const QImage large = sway.ShotWhen([&](const QImage& s) { return stands(s, 400, 300); }, 20s);
  ASSERT_TRUE(stands(large, 400, 300)) << "the window did not grow: " << describe(large);
  // Below the small box, inside the large one.
  sway.Click(middle.x() + 150, middle.y() + 120);
  EXPECT_TRUE(X11::Scenario::WaitFor([&] { return presses() == 2; }, 10s))
      << "the click on what it grew by did not reach it: " << describe(large);
  // Beside the large box.
  sway.Click(middle.x() + 250, middle.y());
  EXPECT_TRUE(X11::Scenario::WaitFor([&] { return wallpaper.Presses() == 1; }, 10s))
      << "the click beside it did not reach the wallpaper";
  EXPECT_EQ(presses(), 2) << "the click beside it reached it";
  EXPECT_TRUE(running->Running()) << Wayland::ReadText(log);
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, OnALayerShell,
    ::testing::Values(LayerCase{"Sway", [] { return std::make_unique<Wayland::HeadlessSway>(); }},
                      LayerCase{"KWin", [] { return std::make_unique<Wayland::HeadlessKWin>(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra
