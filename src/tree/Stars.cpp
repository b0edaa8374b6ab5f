#include "Stars.h"

#include "GradientStar.h"
#include "TierFrame.h"
#include "TreeScale.h"

namespace Pinorra {

namespace {

constexpr double TopStarRadius = 500;  // scaled by sX
constexpr double StarEndRadius = 10;   // scaled by sX
constexpr int TopStarRadiusStep = -18;
constexpr double TopStarShadeStep = 8;
constexpr double FirstBranchStarInset = 1600;  // scaled by sY
constexpr double BranchStarInsetLoss = 125;    // per tier, scaled by sX
constexpr double FirstBranchStarRadius = 350;  // a plain count, scaled by sX where used
constexpr double BranchStarRadiusLoss = 35;
constexpr int BranchStarRadiusStep = -2;
// The shade step is 3 · (1500 / TierWidth): the stars of narrower tiers brighten faster.
constexpr double BranchStarShadeFactor = 3;
constexpr double BranchStarShadeWidth = 1500;  // plain twips

StarShade CanvasShade(TreePainter& s) {
  return {s.Shade, s.RedFactor, s.GreenFactor, s.BlueFactor};
}

}  // namespace

void DrawTopStar(TreePainter& s) {
  const double sX = DesignScaleX(s);
  GradientStar star;
  star.CentreX = CInt(s.TopX);
  star.CentreY = CInt(s.TopY);
  star.StartRadius = Scaled(TopStarRadius, sX);
  star.EndRadius = Scaled(StarEndRadius, sX);
  star.RadiusStep = TopStarRadiusStep;
  star.ShadeStep = TopStarShadeStep;
  s.Shade = s.DecorShade;
  DrawGradientStar(s.Canvas, star, CanvasShade(s), [&s] { YieldStep(s); });
}

void DrawBranchStars(TreePainter& s) {
  const double sX = DesignScaleX(s);
  const double sY = DesignScaleY(s);
  // The inset starts from the vertical scale but shrinks by a horizontal one: the layout
  // was drawn that way.
  float inset = Scaled(FirstBranchStarInset, sY);
  double radius = FirstBranchStarRadius;
  for (TierFrame tier(sX, sY); !tier.Done(); tier.Advance()) {
    GradientStar star;
    star.StartRadius = Scaled(radius, sX);
    star.EndRadius = Scaled(StarEndRadius, sX);
    star.RadiusStep = BranchStarRadiusStep;
    star.ShadeStep =
        BranchStarShadeFactor * (BranchStarShadeWidth / static_cast<double>(tier.TierWidth));
    star.CentreY = CInt(tier.BaseLineY());
    const double centres[2] = {static_cast<double>(tier.TierOriginX) + inset,
                               (static_cast<double>(tier.TierWidth) + tier.TierOriginX) - inset};
    for (double x : centres) {
      star.CentreX = CInt(x);
      s.Shade = s.DecorShade;
      DrawGradientStar(s.Canvas, star, CanvasShade(s), [&s] { YieldStep(s); });
    }
    radius -= BranchStarRadiusLoss;
    inset = static_cast<float>(inset - BranchStarInsetLoss * sX);
  }
}

}  // namespace Pinorra
