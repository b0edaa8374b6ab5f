// The real platform's timers on Qt's offscreen platform, under a handler that re-arms its
// own timer and then yields for longer than the new interval, as the animation does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/qt/QtPlatformApi.h"

namespace Pinorra {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

QtPlatformApi& Qt() {
  static int argc = 1;
  static char name[] = "pinorra_timer_guard_tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QtPlatformApi> platform =
      MakeQtPlatform(argc, argv, "pinorra_timer_guard_tests");
  return *platform;
}

void YieldFor(std::chrono::milliseconds span) {
  const auto until = Clock::now() + span;
  while (Clock::now() < until)
    Qt().DoEvents();
}

// Qt holds a timer's tick back inside its own handler only until the handler restarts it;
// the program must hold it back itself from then on.
TEST(QtTimer, AHandlerThatReArmsItsTimerAndYieldsIsNeverEnteredAgain) {
  auto window = Qt().NewWindow({});
  Timer& slow = window->AddTimer("Slow", 5);
  Timer& other = window->AddTimer("Other", 5);
  int slowTicks = 0, otherTicks = 0, depth = 0, deepest = 0;
  slow.OnTimer = [&] {
    ++slowTicks;
    deepest = std::max(deepest, ++depth);
    if (depth == 1) {
      slow.SetInterval(5);  // re-armed first thing
      YieldFor(60ms);       // twelve of its intervals
    }
    --depth;
  };
  other.OnTimer = [&] { ++otherTicks; };
  slow.SetEnabled(true);
  other.SetEnabled(true);
  const auto until = Clock::now() + 3s;
  while (slowTicks < 3 && Clock::now() < until)
    Qt().DoEvents();
  slow.SetEnabled(false);
  other.SetEnabled(false);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(slowTicks, 3);   // it runs on after each long tick
  EXPECT_GE(otherTicks, 5);  // and another timer ran inside its yields
}

}  // namespace
}  // namespace Pinorra
