// The real platform on Qt's offscreen platform.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/FormSlot.h"
#include "platform/qt/QtPlatformApi.h"
#include "platform/qt/start/ScreenDpi.h"
#include "tree/TreeCommand.h"

namespace Pinorra {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One platform serves the whole test program: it is built at the first call and kept until exit.
// argc and argv are static because QApplication holds on to them for as long as it lives.
QtPlatformApi& Qt() {
  static int argc = 1;
  static char name[] = "pinorra_qt_tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QtPlatformApi> platform = [] {
    // Qt picks its platform plugin while the application object is built, so the variable has to
    // be set before MakeQtPlatform runs.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return MakeQtPlatform(argc, argv, "pinorra_qt_tests");
  }();
  return *platform;
}

// Yields as a long handler does, until done or the time is up.
bool YieldUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms) {
  const auto until = Clock::now() + limit;
  // The condition is asked before each yield, so one that already holds costs no yield. A
  // condition that is always false turns this into a plain wait with the event loop running.
  while (!done() && Clock::now() < until)
    Qt().DoEvents();
  // Asked once more, so that a condition which came true during the last yield counts even when
  // the time ran out with it.
  return done();
}

TEST(QtPlatform, MeasuresTheOffscreenScreenAt96Dpi) {
  // An inch is 1440 twips, and 1440 / 96 gives 15 twips a pixel.
  EXPECT_DOUBLE_EQ(Qt().TwipsPerPixelX(), 15);
  EXPECT_DOUBLE_EQ(Qt().TwipsPerPixelY(), 15);
  const double now = Qt().TimeOfDay();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
  for (int i = 0; i < 1000; ++i) {
    const float r = Qt().Rnd();
    ASSERT_GE(r, 0.0f);
    // One itself is excluded, which a double just below 1 would break if it were rounded up on its
    // way to a float.
    ASSERT_LT(r, 1.0f);
  }
}

TEST(QtPlatform, TimersTickOnTheEventLoopAndNeverInsideTheirOwnHandler) {
  auto window = Qt().NewWindow({});
  Timer& slow = window->AddTimer("Slow", 5);
  Timer& fast = window->AddTimer("Fast", 5);
  int slowTicks = 0, fastTicks = 0, nested = 0;
  bool inSlow = false;
  slow.OnTimer = [&] {
    // Adds one only when the handler is entered while an earlier call is still in its loop below.
    nested += inSlow;
    ++slowTicks;
    inSlow = true;
    const auto until = Clock::now() + 60ms;  // a long handler that keeps yielding
    while (Clock::now() < until)
      Qt().DoEvents();
    inSlow = false;
  };
  fast.OnTimer = [&] { ++fastTicks; };
  const auto start = Clock::now();
  slow.SetEnabled(true);
  fast.SetEnabled(true);
  // The count is read between yields, so a slow tick started from here has run to its end by then.
  // Two ticks that do not nest therefore take at least one full 60 ms handler, which the next
  // check relies on.
  ASSERT_TRUE(YieldUntil([&] { return slowTicks >= 2; }));
  EXPECT_GE(Clock::now() - start, 60ms);
  EXPECT_EQ(nested, 0);
  // A 60 ms handler spans twelve of the fast timer's 5 ms intervals; asking for five leaves room
  // for a busy machine.
  EXPECT_GE(fastTicks, 5);  // the other timer ran inside the long handler's yields
  slow.SetEnabled(false);
  fast.SetEnabled(false);
  const int before = fastTicks;
  // Sleeping lets six intervals go by with no events handled. The yields after it would then
  // deliver a tick that had been left waiting when the timer was switched off.
  std::this_thread::sleep_for(30ms);
  Qt().DoEvents();
  YieldUntil([] { return false; }, 30ms);
  EXPECT_EQ(fastTicks, before);
}

// An exact count is asked after each yield: none may pass without the tick, and none may run it
// twice. The animation of a zero-interval timer thus advances one step a yield.
TEST(QtPlatform, EveryYieldRunsAPendingZeroIntervalTimer) {
  auto window = Qt().NewWindow({});
  Timer& now = window->AddTimer("Now", 0);
  int ticks = 0;
  now.OnTimer = [&] { ++ticks; };
  now.SetEnabled(true);
  for (int yield = 1; yield <= 20; ++yield) {
    Qt().DoEvents();
    ASSERT_EQ(ticks, yield);
  }
  now.SetEnabled(false);
}

TEST(QtPlatform, ATickThatFallsDueWhileATreePaintsWithYieldsRunsInsideThePaint) {
  auto window = Qt().NewWindow({});
  Timer& soon = window->AddTimer("Soon", 1);
  Surface canvas(15, 15, DesignBackColour);
  canvas.SetSizeTwips(7750, 9120);
  // The paint loop below handles no events itself, so a tick that arrives while painting is true
  // has to come through this callback.
  TreePainter tree(canvas, 15, 15, [] { Qt().DoEventsWhileDrawing(); });
  tree.RedFactor = 0.1;
  tree.GreenFactor = 0.9;
  tree.BlueFactor = 0.1;
  tree.DecorShade = 120;
  tree.BranchShade = 150;
  tree.FillShade = 140;
  tree.YieldWhileDrawing = true;
  bool painting = false;
  int inside = 0;
  // Adds one only for a tick during the paint; ticks at other times leave the count alone.
  soon.OnTimer = [&] { inside += painting; };
  soon.SetEnabled(true);
  // Trees for five milliseconds at least, so that ticks fall due while they paint.
  const auto start = Clock::now();
  // The flag goes up after the clock is read and comes down before the timer is stopped, so it
  // covers just the painting.
  painting = true;
  do {
    Command8_Click(tree);
  } while (Clock::now() - start < 5ms);
  painting = false;
  soon.SetEnabled(false);
  EXPECT_GE(inside, 1);
}

// A minimal form for FormSlot: a window of 300 twips, which is 20 pixels, with one timer. Win must
// stay declared before Tick, since members are initialised in that order and Tick refers to a
// timer that Win makes.
struct QtProbe {
  QtProbe(Platform& sys, FormSlot<QtProbe>& slot)
      : Win(sys.NewWindow({"probe", DesignBackColour, true, 300, 300})),
        Tick(Win->AddTimer("Tick", 5)),
        Slot(slot) {}
  void Form_Load() {}
  // Stopping the timer along with hiding the window keeps a 5 ms tick from following the unload.
  void Unloading() {
    Tick.SetEnabled(false);
    Win->SetVisible(false);
  }
  std::unique_ptr<Window> Win;
  Timer& Tick;
  FormSlot<QtProbe>& Slot;
};

TEST(QtPlatform, AWindowUnloadedFromItsOwnHandlerIsRebuiltOnNextUse) {
  // The factory refers to slot while slot is still being initialised, so it may run only after the
  // constructor is done, as it does from Get.
  FormSlot<QtProbe> slot(Qt(), [&] { return std::make_unique<QtProbe>(Qt(), slot); });
  int ticks = 0;
  // This pointer is good only until the handler that unloads the form has returned; after that the
  // test asks the slot again.
  QtProbe* first = &slot.Get();
  first->Win->Show();
  first->Tick.OnTimer = [&] {
    ++ticks;
    Qt().DoEvents();
    slot.Unload();                               // its own window, from its own tick
    first->Win->FormSurface()->PSet(10, 10, 0);  // still alive until the handler returns
  };
  first->Tick.SetEnabled(true);
  ASSERT_TRUE(YieldUntil([&] { return !slot.Loaded(); }));
  // Ten more intervals go by, in which a timer that outlived its form would raise the count above
  // one.
  YieldUntil([] { return false; }, 50ms);
  EXPECT_EQ(ticks, 1);
  QtProbe& fresh = slot.Get();
  // The new probe comes from the factory and not from the old form, so the enabled timer and the
  // shown window of the first one must not carry over.
  EXPECT_FALSE(fresh.Tick.Enabled());
  EXPECT_FALSE(fresh.Win->Visible());
  slot.Unload();
}

TEST(QtPlatform, ChangesReachTheScreenOnceAFrame) {
  auto window = Qt().NewWindow({"view", DesignBackColour, true, 300, 300});
  window->Show();
  Surface& surface = *window->FormSurface();
  // At 15 twips a pixel this point is pixel (1, 1), which is read back below.
  surface.PSet(15, 15, RGB(255, 0, 0));
  EXPECT_TRUE(surface.HasChanges());
  // Nothing asks for a repaint here: yielding alone has to bring the change to the window and
  // clear the mark.
  ASSERT_TRUE(YieldUntil([&] { return !surface.HasChanges(); }, 500ms));
  // What the window shows, as a grab renders it, is the surface's image.
  QWidget* shownBy = nullptr;
  // The widget is found by its size, 300 / 15 = 20 pixels each way, so no other visible window may
  // have that size.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->size() == QSize(20, 20)) shownBy = w;
  ASSERT_NE(shownBy, nullptr);
  const QImage shown = shownBy->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const Bitmap& image = surface.Image();
  // The mask drops the top byte, so only the red, green and blue parts are compared.
  EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, ToPixel(RGB(255, 0, 0)) & 0xFFFFFF);
  EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, image.Pixel(5, 5) & 0xFFFFFF);
}

// Runs body in a child of the test with one of its outputs (1 or 2) caught; the child's exit
// status (-1 when it did not exit) and what it wrote.
std::pair<int, std::string> InAChild(int output, const std::function<void()>& body) {
  // Builds the platform before the fork, so that the child inherits a finished one.
  Qt();
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  // Text still in a buffer would be copied into the child and could come out a second time, in the
  // pipe.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], output);
    body();
    std::fflush(stdout);
    // Reached only when body returns. Status 3 differs from the 0 and 1 the tests expect, and
    // _exit keeps the child from running the test program's own exit work.
    _exit(3);
  }
  // As long as the parent holds a write end open, its read loop would never see the end of the
  // output.
  close(out[1]);
  std::string said;
  char buffer[256];
  // Reading comes before waitpid because a child that filled the pipe would block and never exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

TEST(QtPlatform, EndStopsAtOnceWithStatusZero) {
  const auto [status, said] = InAChild(1, [] {
    auto window = Qt().NewWindow({});
    Timer& timer = window->AddTimer("After", 1);
    timer.OnTimer = [] { std::printf("a handler ran after End\n"); };
    // The armed timer gives a loop that went on after End something to run, and its line would
    // then show in the output.
    timer.SetEnabled(true);
    Qt().Dispatch([&] {
      std::printf("before End\n");
      Qt().End();
    });
    std::printf("after End\n");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "before End\n");
}

// No memory or a window system that refuses at start-up: one line and status 1, no abort.
TEST(QtPlatform, AnErrorInTheStartEndsWithOneLineAndStatusOne) {
  struct Case {
    std::function<void()> Fails;
    std::string Line;
  };
  for (const Case& c : {
           Case{[] { throw std::bad_alloc(); }, "std::bad_alloc"},
           Case{[] { throw std::runtime_error("no window"); }, "no window"},
       }) {
    // The message goes to the error output, hence 2. The case's function is handed to Start, which
    // must catch what it throws and end the process; if it returned, the status would be 3.
    const auto [status, said] = InAChild(2, [&] { Qt().Start(c.Fails); });
    EXPECT_EQ(status, 1) << c.Line;
    EXPECT_EQ(said, "pinorra_qt_tests: stopped by an unexpected error: " + c.Line + "\n");
  }
}

// Each axis is brought into 48 to 480 by itself: 20000 × 96 becomes 480 × 96. Zero, negative
// values and a NaN all end at 48, though a NaN fails every ordinary comparison.
TEST(ScreenDpi, OnlyWhatARealScreenHasIsTaken) {
  struct Case {
    Dpi Reported, Taken;
  };
  for (const Case& c : {
           Case{{96, 96}, {96, 96}},
           Case{{48, 480}, {48, 480}},
           Case{{10000, 10000}, {480, 480}},
           Case{{20000, 96}, {480, 96}},
           Case{{1, 1}, {48, 48}},
           Case{{0, -5}, {48, 48}},
           Case{{std::nan(""), 96}, {48, 96}},
       }) {
    std::string warning;
    const Dpi taken = SaneDpi(c.Reported, warning);
    EXPECT_EQ(taken.X, c.Taken.X) << c.Reported.X;
    EXPECT_EQ(taken.Y, c.Taken.Y) << c.Reported.Y;
    // A NaN differs from everything, so its row counts as changed and a warning is expected.
    const bool changed = c.Taken.X != c.Reported.X || c.Taken.Y != c.Reported.Y;
    EXPECT_EQ(warning.empty(), !changed) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos);
  }
  std::string warning;
  SaneDpi({10000, 10000}, warning);
  EXPECT_EQ(warning, "the screen reports 10000 × 10000 DPI, outside 48 to 480; taking 480 × 480");
}

}  // namespace
}  // namespace Pinorra
