#include "TreeAnimation.h"

#include <cmath>
#include <cstdint>

#include "tree/Baubles.h"
#include "tree/StarHalo.h"
#include "tree/Stars.h"
#include "tree/TreeCommand.h"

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

// The animation's passes. Each one's strokes follow from the screen's pixel size and the
// tree top alone (with the canvas's own state), never from the shades: the shades only
// colour them.
enum class PassOf : std::uint32_t { Baubles = 1, BranchStars, TopStar, Tree, TreeWithoutBaubles };

// A pass that does not yield lets nothing look at the canvas before it ends, so its strokes
// land together, and a pass that repeats an earlier one's geometry replays the pixels kept
// for it in its own colours. One that yields shows its strokes as they come, and replays
// what is left of the kept pixels after the last look.
template <typename Drawing>
void Pass(TreePainter& s, PassOf which, Drawing draw) {
  Surface::PassName name;
  name.Which = static_cast<std::uint32_t>(which);
  name.Places[0] = s.TwipsPerPixelX;
  name.Places[1] = s.TwipsPerPixelY;
  name.Places[2] = s.TopX;
  name.Places[3] = s.TopY;
  s.Canvas.BeginPass(name, s.YieldWhileDrawing);
  draw();
  s.Canvas.EndBatch();
}

void RepaintTree(TreePainter& s, bool withBaubles) {
  Pass(s, withBaubles ? PassOf::Tree : PassOf::TreeWithoutBaubles,
       [&] { DrawTree(s, withBaubles); });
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

  if (c != 1 && c != 6) Pass(s, PassOf::Baubles, [&] { DrawBaubles(s); });
  a.Sys.DoEvents();
  if (c != 2 && c != 8) Pass(s, PassOf::BranchStars, [&] { DrawBranchStars(s); });
  a.Sys.DoEvents();
  Pass(s, PassOf::TopStar, [&] {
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
