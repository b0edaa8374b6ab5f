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
void Pass(TreePainter& s, Drawing draw) {
  if (s.YieldWhileDrawing) {
    draw();
    return;
  }
  s.Canvas.BeginBatch();
  draw();
  s.Canvas.EndBatch();
}

void RepaintTree(TreePainter& s, bool withBaubles) {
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

void Command4_Click(TreeAnimation& a) {
  a.TimerAnimTree.SetEnabled(!a.TimerAnimTree.Enabled());
}

void TimerAnimTree_Timer(TreeAnimation& a, BuildVariant variant) {
  TreePainter& s = a.Tree;
  a.TimerAnimTree.SetInterval(Whole(TickSpread * static_cast<double>(a.Sys.Rnd()) + ShortestTick));
  const int c = Whole(Choices * static_cast<double>(a.Sys.Rnd()) + 1);
  if (a.LastAnimChoice == c) return;

  if (s.DecorShade == a.DecorShadeBase) {
    s.DecorShade = Whole(BrightShadeLow + BrightShadeSpread * static_cast<double>(a.Sys.Rnd()));
    if (c == 3) s.YieldWhileDrawing = true;
  } else {
    s.DecorShade = a.DecorShadeBase;
    s.YieldWhileDrawing = false;
  }

  if (c != 1 && c != 6) Pass(s, [&] { DrawBaubles(s); });
  a.Sys.DoEvents();
  if (c != 2 && c != 8) Pass(s, [&] { DrawBranchStars(s); });
  a.Sys.DoEvents();
  Pass(s, [&] {
    DrawStarHalo(s);
    DrawTopStar(s);
  });
  a.Sys.DoEvents();

  // The shades here are this tick's own: no other handler changes them, and the timer
  // never runs a tick of its own inside this one's yields.
  if (c != 3 && s.DecorShade > BrightTreeAbove) {
    s.FillShade = BrightFillShade;
    RepaintTree(s, true);
  }
  if (c != 3 && s.DecorShade < BrightTreeAbove && s.FillShade != NormalFillShade) {
    s.FillShade = NormalFillShade;
    RepaintTree(s, variant != BuildVariant::Win98MeAnd2000);
  }
  a.LastAnimChoice = c;
}

}  // namespace Pinorra
