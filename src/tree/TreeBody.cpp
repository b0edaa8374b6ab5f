#include "TreeBody.h"

#include "TierFrame.h"
#include "TreeScale.h"

namespace Pinorra {

namespace {

constexpr double FootTop = 7700;       // y of the first foot line, scaled by sX
constexpr double FootHalfWidth = 500;  // half the first line, scaled by sX
constexpr double FootHeight = 700;     // plain twips, one line per twip
constexpr double FootShadeStart = 100;
constexpr double FootShadeStep = 0.5;
constexpr double FootShadeWrap = 180;  // above this the foot's shade starts again
constexpr double BranchSpread = 40;    // the largest shift of a branch outline, scaled by sX
constexpr double BranchShadeStep = 2;
constexpr double BandRightInset = 20;  // plain twips
constexpr double BandLeftInset = 10;
constexpr double FillMargin = 80;  // scaled by sX
constexpr double FillOffset = 20;  // plain twips
constexpr double FillStep = 1.3;   // upwards, plain twips
constexpr double FillInsetGrowth = 1.1;
constexpr double FillShadeStep = 0.2;

void DrawTier(TreePainter& s, const TierFrame& tier, double sX) {
  const double l = tier.TierOriginX;
  const double y = tier.TierOriginY;
  const double t = tier.TierWidth;
  Surface& canvas = s.Canvas;

  s.Shade = s.BranchShade;
  const float b = Scaled(BranchSpread, sX);
  for (double j = -b; j <= b; j += 1) {
    const Colour colour = ShadeColour(s);
    canvas.Line(static_cast<float>(l + j), static_cast<float>(y + t),
                static_cast<float>(l + j + t / 2), static_cast<float>(2 * y), colour);
    canvas.Line(static_cast<float>(l + j + t / 2), static_cast<float>(2 * y),
                static_cast<float>(l + j + t), static_cast<float>(y + t), ShadeColour(s));
    canvas.Line(static_cast<float>(l + t + b - BandRightInset), static_cast<float>(y + t + j),
                static_cast<float>(l - b + BandLeftInset), static_cast<float>(y + t + j),
                ShadeColour(s));
    s.Shade += j < 0 ? BranchShadeStep : -BranchShadeStep;
    YieldStep(s);
  }

  // The fill narrows by two insets a line; on the wider tiers the ends cross below the
  // apex and the lines are drawn reversed, an inverted wedge the next tier mostly covers.
  s.Shade = s.FillShade;
  double w = 1;
  const float c = Scaled(FillMargin, sX);
  const double last = 2 * (y + c - FillOffset);
  for (double fy = y + t - c + FillOffset; fy >= last; fy -= FillStep) {
    canvas.Line(static_cast<float>(l + w + c), static_cast<float>(fy),
                static_cast<float>(l + t - w - c), static_cast<float>(fy), ShadeColour(s));
    w += FillInsetGrowth;
    s.Shade += FillShadeStep;
  }
}

}  // namespace

void DrawTreeBase(TreePainter& s) {
  const double sX = DesignScaleX(s);
  s.RedFactor = 0.1;
  s.GreenFactor = 0.9;
  s.BlueFactor = 0.1;
  s.Shade = FootShadeStart;
  const double y0 = Scaled(FootTop, sX);
  double h = Scaled(FootHalfWidth, sX);
  // The foot is centred on the canvas, not on the tree's axis.
  for (double y = y0; y <= y0 + FootHeight; y += 1) {
    const double w = s.Canvas.ScaleWidth();
    s.Canvas.Line(static_cast<float>(w / 2 - h), static_cast<float>(y),
                  static_cast<float>(w / 2 + h), static_cast<float>(y), ShadeColour(s));
    h += 1;
    s.Shade += FootShadeStep;
    if (s.Shade > FootShadeWrap) s.Shade = FootShadeStart;
    YieldStep(s);
  }
}

void DrawTreeBody(TreePainter& s) {
  const double sX = DesignScaleX(s);
  for (TierFrame tier(sX, DesignScaleY(s)); !tier.Done(); tier.Advance())
    DrawTier(s, tier, sX);
  s.TopX = s.Canvas.ScaleWidth() / 2;
  // The y of the top tier's last fill line, read before anything else can draw.
  s.TopY = s.Canvas.CurrentY;
}

}  // namespace Pinorra
