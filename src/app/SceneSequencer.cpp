#include "Form1.h"
#include "Snowfall.h"

namespace Pinorra {

namespace {

constexpr long long SnowAfterMs = 21000;  // from the start of the painting, strictly after
constexpr int ShortestSnowTick = 10;      // ms
constexpr int SnowTickSpread = 491;       // intervals of 10 to 500 ms
constexpr int SnowPen = 2;

}  // namespace

void Form1::TimerMain_Timer() {
  if (State.SceneMode == "ReDrawTree") {
    Win->SetVisible(false);
    Sys.DoEvents();
    State.SceneMode = "DrawRandSnow";
    State.SceneStartTime = static_cast<float>(Sys.TimeOfDay());
    State.SceneStartUptimeMs = Sys.UptimeMs();
    Command14_Click();
    Sys.DoEvents();
    Command8_Click();
    Command4_Click();
    Sys.DoEvents();
    Command18_Click();
    Sys.DoEvents();
    Form2Slot.Unload();
    Win->SetVisible(true);
    Sys.DoEvents();
  }

  // Elapsed time, not the time of day: the snow keeps falling across midnight.
  if (State.SceneMode != "DrawRandSnow" || Sys.UptimeMs() - State.SceneStartUptimeMs <= SnowAfterMs)
    return;
  Surface& canvas = Picture1.Canvas;
  if (canvas.DrawWidth != SnowPen) canvas.DrawWidth = SnowPen;
  TimerMain.SetInterval(
      static_cast<int>(ShortestSnowTick + SnowTickSpread * static_cast<double>(Sys.Rnd())));
  DrawRandomSnow(State);
}

}  // namespace Pinorra
