#include "Baubles.h"

#include "TierFrame.h"
#include "TreeScale.h"

namespace Pinorra {

namespace {

constexpr double FirstRadius = 250;     // the lowest tier's outer ring, scaled by sY
constexpr double RadiusLoss = 15;       // per tier, before scaling
constexpr double FirstShadeStep = 0.7;  // per ring
constexpr double ShadeStepGain = 0.01;  // per tier
constexpr double SideOffset = 350;      // side balls from the corners, scaled by sY
constexpr double LastRing = 1;          // plain twips; no ring below it is drawn

}  // namespace

void DrawBaubles(TreePainter& s) {
  const double sY = DesignScaleY(s);
  double outer = FirstRadius;
  double step = FirstShadeStep;
  for (TierFrame tier(DesignScaleX(s), sY); !tier.Done(); tier.Advance()) {
    s.Shade = s.DecorShade;
    // The side offset is a horizontal distance but scales vertically, like the radius.
    const double d = Scaled(SideOffset, sY);
    const double l = tier.TierOriginX;
    const double t = tier.TierWidth;
    const float y = static_cast<float>(tier.BaseLineY());
    const float left = static_cast<float>(l + d);
    const float right = static_cast<float>(l + t - d);
    const float middle = static_cast<float>(l + t / 2);
    // The three balls grow ring by ring together, each smaller ring brighter. A pass that
    // replays their kept geometry takes only the rings' colours (callgrind over
    // bench/pinorra_bench's ticks: 0.40 G instructions against 0.44 G).
    const bool coloursOnly = s.Canvas.ReplayingUnrecorded();
    for (double r = Scaled(outer, sY); r >= LastRing; r -= 1) {
      if (coloursOnly) {
        s.Canvas.ReplayCircles(3, middle, y, ShadeColour(s));
        s.Shade += step;
        YieldStep(s);
        continue;
      }
      const float radius = static_cast<float>(r);
      s.Canvas.Circle(left, y, radius, ShadeColour(s));
      s.Canvas.Circle(right, y, radius, ShadeColour(s));
      s.Canvas.Circle(middle, y, radius, ShadeColour(s));
      s.Shade += step;
      YieldStep(s);
    }
    step += ShadeStepGain;
    outer -= RadiusLoss;
  }
}

}  // namespace Pinorra
