#include "StarHalo.h"

#include <cmath>

#include "TreeScale.h"

namespace Pinorra {

namespace {

constexpr double FirstRing = 10;        // scaled by sX
constexpr double LastRing = 1780;       // scaled by sX, inclusive
constexpr int RingStep = 20;            // plain twips
constexpr double RingToDistance = 2.5;  // a ring's dots lie at r / 2.5 from the top
constexpr double FirstDotAngle = -3.1416 / 2 + 1.25664 / 2;
constexpr double DotAngleStep = 3.1416 * 0.2;  // 36 degrees
constexpr int DotSteps = 11;                   // ten dots, then one more step that draws nothing
constexpr int DotPen = 3;
constexpr int RestPen = 1;
constexpr double RingShadeStep = 2;

// The same ten directions in every ring, reached by the same additions: their cosines
// and sines are worked out once.
struct DotDirections {
  double Cos[DotSteps - 1];
  double Sin[DotSteps - 1];
  DotDirections() {
    double a = FirstDotAngle;
    for (int n = 0; n < DotSteps - 1; ++n, a += DotAngleStep) {
      Cos[n] = std::cos(a);
      Sin[n] = std::sin(a);
    }
  }
};

}  // namespace

// Nothing here can fail: no statement throws, so no error can stop the rays half drawn.
void DrawStarHalo(TreePainter& s) {
  const double sX = DesignScaleX(s);
  const double cx = CInt(s.TopX);
  const double cy = CInt(s.TopY);
  s.Shade = s.DecorShade;
  const float last = Scaled(LastRing, sX);
  static const DotDirections directions;
  for (float r = Scaled(FirstRing, sX); r <= last; r = static_cast<float>(r + RingStep)) {
    for (int n = 0; n < DotSteps; ++n) {
      if (n < DotSteps - 1) {
        // The dots keep their fractions; unlike the star's points they are not rounded.
        const double x = cx + directions.Cos[n] * (r / RingToDistance);
        const double y = cy + directions.Sin[n] * (r / RingToDistance);
        s.Canvas.DrawWidth = DotPen;
        s.Canvas.PSet(static_cast<float>(x), static_cast<float>(y), ShadeColour(s));
      }
      YieldStep(s);
    }
    s.Canvas.DrawWidth = RestPen;
    s.Shade += RingShadeStep;
  }
}

}  // namespace Pinorra
