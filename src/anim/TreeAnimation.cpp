#include "TreeAnimation.h"

#include <cmath>

#include "tree/Baubles.h"
#include "tree/StarHalo.h"
#include "tree/Stars.h"
#include "tree/TreeBody.h"

namespace Pinorra {

namespace {

constexpr int ShortestTick = 10;  // ms
constexpr int TickSpread = 991;   // intervals of 10 to 1000 ms
constexpr int Choices = 10;
constexpr double BrightShadeLow = 155;  // a bright phase's decoration shade: 155 to 200
constexpr int BrightShadeSpread = 46;
constexpr double BrightTreeAbove = 190;  // decorations above this repaint the tree bright
constexpr double BrightFillShade = 180;
constexpr double NormalFillShade = 140;

int Whole(double value) {
  return static_cast<int>(std::floor(value));
}

// A pass that does not yield lets nothing look at the canvas before it ends, so its strokes
// land together, and a pass that repeats an earlier one's geometry costs only the colours.
template <typename Drawing>
void Pass(Form1State& s, Drawing draw) {
  if (s.YieldWhileDrawing) {
    draw();
    return;
  }
  s.Canvas.BeginBatch();
  draw();
  s.Canvas.EndBatch();
}

void RepaintTree(Form1State& s, bool withBaubles) {
  Pass(s, [&] {
    DrawTreeBase(s);
    DrawTreeBody(s);
    if (withBaubles) DrawBaubles(s);
    DrawBranchStars(s);
    DrawStarHalo(s);
    DrawTopStar(s);
  });
}

}  // namespace

void Command4_Click(Form1State& s) {
  s.TimerAnimTree.SetEnabled(!s.TimerAnimTree.Enabled());
}

void TimerAnimTree_Timer(Form1State& s, BuildVariant variant) {
  s.TimerAnimTree.SetInterval(Whole(TickSpread * static_cast<double>(s.Sys.Rnd()) + ShortestTick));
  const int c = Whole(Choices * static_cast<double>(s.Sys.Rnd()) + 1);
  if (s.LastAnimChoice == c) return;

  if (s.DecorShade == s.DecorShadeBase) {
    s.DecorShade = Whole(BrightShadeLow + BrightShadeSpread * static_cast<double>(s.Sys.Rnd()));
    if (c == 3) s.YieldWhileDrawing = true;
  } else {
    s.DecorShade = s.DecorShadeBase;
    s.YieldWhileDrawing = false;
  }

  if (c != 1 && c != 6) Pass(s, [&] { DrawBaubles(s); });
  s.Sys.DoEvents();
  if (c != 2 && c != 8) Pass(s, [&] { DrawBranchStars(s); });
  s.Sys.DoEvents();
  Pass(s, [&] {
    DrawStarHalo(s);
    DrawTopStar(s);
  });
  s.Sys.DoEvents();

  // Read afresh: a tick nested in one of the yields may have moved the shades.
  if (c != 3 && s.DecorShade > BrightTreeAbove) {
    s.FillShade = BrightFillShade;
    RepaintTree(s, true);
  }
  if (c != 3 && s.DecorShade < BrightTreeAbove && s.FillShade != NormalFillShade) {
    s.FillShade = NormalFillShade;
    RepaintTree(s, variant != BuildVariant::Win98MeAnd2000);
  }
  s.LastAnimChoice = c;
}

}  // namespace Pinorra
