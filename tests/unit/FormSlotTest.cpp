// A form's slot, on the double: loaded on first use, unloaded only once no handler runs.
#include <gtest/gtest.h>

#include <memory>

#include "platform/FormSlot.h"
#include "platform/fake/FakePlatform.h"

namespace Pinorra {
namespace {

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
