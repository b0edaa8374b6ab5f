#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/FormSlot.h"
#include "platform/fake/FakePlatform.h"

namespace Pinorra {
namespace {

struct Ticks {
  std::vector<double> At;
};

TEST(FakeTimer, TicksAnIntervalAfterItWasEnabledReArmedOrLastTicked) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& timer = window->AddTimer("T", 100);
  std::vector<double> at;
  timer.OnTimer = [&] {
    at.push_back(sys.NowMs);
    if (at.size() == 2) timer.SetInterval(30);  // re-armed from this tick
  };
  sys.Advance(50);
  EXPECT_TRUE(at.empty());  // disabled at design
  timer.SetEnabled(true);
  timer.SetEnabled(true);  // enabling again does not restart the count
  sys.Advance(360);
  EXPECT_EQ(at, (std::vector<double>{150, 250, 280, 310, 340, 370, 400}));
  timer.SetEnabled(false);
  sys.Advance(1000);
  EXPECT_EQ(at.size(), 7u);
}

// A handler that yields for five of its intervals, re-arming its timer first thing (as the
// animation does), at every yield (as the snow re-arms on every tick) or never: its own
// ticks fall due meanwhile and are dropped, while another timer runs inside the yields.
enum class ReArm { Never, FirstThing, EveryYield };

struct SlowHandlerCase {
  const char* Name;
  ReArm When;
};

class SlowHandler : public ::testing::TestWithParam<SlowHandlerCase> {};

TEST_P(SlowHandler, NoTickWhileItsOwnHandlerIsSuspendedInAYield) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& a = window->AddTimer("A", 10);
  Timer& b = window->AddTimer("B", 10);
  int aTicks = 0, bTicks = 0, depth = 0, deepest = 0, bInsideA = 0;
  a.OnTimer = [&] {
    ++aTicks;
    deepest = std::max(deepest, ++depth);
    if (aTicks == 1 && depth == 1) {
      if (GetParam().When == ReArm::FirstThing) a.SetInterval(10);
      for (int i = 0; i < 5; ++i) {
        if (GetParam().When == ReArm::EveryYield) a.SetInterval(10);
        sys.NowMs += 10;  // time passes inside the yield
        sys.DoEvents();
      }
    }
    --depth;
  };
  b.OnTimer = [&] {
    ++bTicks;
    bInsideA += depth > 0;
  };
  a.SetEnabled(true);
  b.SetEnabled(true);
  sys.Advance(10);
  EXPECT_EQ(deepest, 1);  // never entered again
  EXPECT_EQ(aTicks, 1);   // its own ticks were dropped meanwhile
  EXPECT_GE(bTicks, 5);   // another timer runs inside the yield
  EXPECT_EQ(bInsideA, bTicks);
  sys.Advance(10);
  EXPECT_EQ(aTicks, 2);  // and it runs on afterwards
}

INSTANTIATE_TEST_SUITE_P(FakeTimer, SlowHandler,
                         ::testing::Values(SlowHandlerCase{"NeverReArmed", ReArm::Never},
                                           SlowHandlerCase{"ReArmedFirst", ReArm::FirstThing},
                                           SlowHandlerCase{"ReArmedInEveryYield",
                                                           ReArm::EveryYield}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FakePlatform, YieldsAreCountedAndRunTheHook) {
  FakePlatform sys;
  int hooked = 0;
  sys.OnYield = [&] { ++hooked; };
  sys.DoEvents();
  sys.DoEventsWhileDrawing();
  EXPECT_EQ(sys.Yields, 2);
  EXPECT_EQ(sys.DrawingYields, 1);
  EXPECT_EQ(hooked, 2);
}

// A yield runs a due tick every time; a drawing loop's yield once the clock has moved a
// millisecond on since the event loop last looked, as the real one paces it.
TEST(FakePlatform, ADrawingYieldLetsADueTickWaitAMillisecondAtMost) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& timer = window->AddTimer("T", 1);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);  // due at 1 ms, and every millisecond after
  sys.MsPerYield = 0.25;
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    sys.DoEventsWhileDrawing();
    seen.push_back(ticks);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));

  sys.MsPerYield = 0;
  sys.NowMs = 2.5;
  sys.DoEvents();  // the loop looks half a millisecond before the next tick
  sys.NowMs = 3;
  sys.DoEventsWhileDrawing();
  EXPECT_EQ(ticks, 2);
  sys.DoEvents();
  EXPECT_EQ(ticks, 3);
}

TEST(FakePlatform, ScriptedRandomsComeFirstAndAreCounted) {
  FakePlatform sys;
  sys.Script({0.0f, 0.99999994f});
  EXPECT_EQ(sys.Rnd(), 0.0f);
  EXPECT_EQ(sys.Rnd(), 0.99999994f);
  for (int i = 0; i < 1000; ++i) {
    float r = sys.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  EXPECT_EQ(sys.RandomsTaken, 1002);
}

TEST(FakePlatform, EndStopsTheWholeHandlerChainAndEverythingAfter) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& outer = window->AddTimer("Outer", 10);
  Timer& inner = window->AddTimer("Inner", 5);
  bool afterEnd = false;
  int innerTicks = 0;
  outer.OnTimer = [&] {
    sys.NowMs += 5;
    sys.DoEvents();  // runs Inner, which ends the program
    afterEnd = true;
  };
  inner.OnTimer = [&] {
    ++innerTicks;
    sys.End();
  };
  outer.SetEnabled(true);
  sys.Advance(7);
  inner.SetEnabled(true);
  sys.Advance(100);
  EXPECT_TRUE(sys.Ended);
  EXPECT_FALSE(afterEnd);
  EXPECT_EQ(innerTicks, 1);
}

// A small form: a window with a timer, loaded through a slot.
struct Probe {
  Probe(Platform& sys, FormSlot<Probe>& slot, int& loads)
      : Win(sys.NewWindow({})), Tick(Win->AddTimer("Tick", 10)), Slot(slot), Loads(loads) {}
  void Form_Load() { ++Loads; }
  void Unloading() {
    Tick.SetEnabled(false);
    Win->SetVisible(false);
  }
  std::unique_ptr<Window> Win;
  Timer& Tick;
  FormSlot<Probe>& Slot;
  int& Loads;
  int Value = 42;
};

TEST(FormSlot, LoadsOnFirstUseAndAFreshWindowAfterUnload) {
  FakePlatform sys;
  int loads = 0;
  FormSlot<Probe> slot(sys, [&] { return std::make_unique<Probe>(sys, slot, loads); });
  EXPECT_FALSE(slot.Loaded());
  slot->Value = 7;
  slot->Value += 1;
  EXPECT_EQ(loads, 1);
  slot.Unload();
  EXPECT_FALSE(slot.Loaded());
  EXPECT_EQ(slot->Value, 42);  // the design state again
  EXPECT_EQ(loads, 2);
  slot.Unload();
  slot.Unload();  // unloading what is gone does nothing
}

TEST(FormSlot, UnloadFromItsOwnHandlerOrDuringAYieldLeavesNothingDangling) {
  FakePlatform sys;
  int loads = 0;
  FormSlot<Probe> slot(sys, [&] { return std::make_unique<Probe>(sys, slot, loads); });
  auto other = sys.NewWindow({});
  Timer& unloader = other->AddTimer("Unloader", 12);
  unloader.OnTimer = [&] {
    slot.Unload();  // while the probe's own handler is suspended in a yield
    unloader.SetEnabled(false);
  };
  int after = 0;
  slot->Tick.OnTimer = [&, probe = &slot.Get()] {
    sys.NowMs += 5;
    sys.DoEvents();
    // Still alive: the window is only destroyed once no handler runs.
    after = probe->Value;
    probe->Slot.Unload();  // and from its own handler: nothing left to do
  };
  slot->Tick.SetEnabled(true);
  unloader.SetEnabled(true);
  sys.Advance(20);
  EXPECT_EQ(after, 42);
  EXPECT_FALSE(slot.Loaded());
  sys.Advance(100);  // its timer went with it
  EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace Pinorra
