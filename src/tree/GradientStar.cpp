#include "GradientStar.h"

#include <cmath>

#include "TreeScale.h"

namespace Pinorra {

namespace {

constexpr double HalfTurn = 3.1416;
constexpr double FirstOuterAngle = -HalfTurn / 2;  // straight up: y grows downwards
constexpr double FirstInnerAngle = -HalfTurn / 2 + 1.25664 / 2;
constexpr double PointStep = 2.51328;  // 144 degrees: every second point of the ten
constexpr double InnerRatio = 2.5;     // outer radius over inner radius
constexpr int StarPen = 2;

// The outline visits outer and inner points alternately, 36 degrees apart, clockwise.
constexpr int OutlineOrder[9][2] = {{0, 3}, {1, 3}, {0, 1}, {1, 1}, {0, 4},
                                    {1, 4}, {0, 2}, {1, 2}, {0, 0}};
constexpr int OutlineStrokes = 10;  // a line to the first inner point, then the nine above

// Every outline turns through the same ten angles, reached by the same additions, so
// their cosines and sines are worked out once.
struct PointDirections {
  double Cos[2][5];  // [outer, inner][point]
  double Sin[2][5];
  PointDirections() {
    double outer = FirstOuterAngle;
    double inner = FirstInnerAngle;
    for (int k = 0; k < 5; ++k) {
      Cos[0][k] = std::cos(outer);
      Sin[0][k] = std::sin(outer);
      outer += PointStep;
      Cos[1][k] = std::cos(inner);
      Sin[1][k] = std::sin(inner);
      inner += PointStep;
    }
  }
};

}  // namespace

void DrawGradientStar(Surface& surface, const GradientStar& star, StarShade shade,
                      const std::function<void()>& afterStep) {
  auto yield = [&] {
    if (afterStep) afterStep();
  };
  static const PointDirections directions;
  const auto& cosOf = directions.Cos;
  const auto& sinOf = directions.Sin;
  std::int16_t x[2][5];  // [outer, inner][point]
  std::int16_t y[2][5];
  // A pass that replays the star's kept geometry takes only the outlines' colours, with the
  // same yields, and the point each outline ends on: the animation's ticks take a third
  // fewer instructions that way (callgrind over bench/pinorra_bench's ticks: 0.44 G against
  // 0.64 G).
  if (surface.ReplayingUnrecorded()) {
    for (float r = star.StartRadius; r >= star.EndRadius;
         r = static_cast<float>(r + star.RadiusStep)) {
      surface.DrawWidth = StarPen;
      for (int k = 0; k < 5; ++k)
        yield();
      // The outline ends where it starts, on the first outer point.
      surface.ReplayStrokes(OutlineStrokes, CInt(star.CentreX + cosOf[0][0] * r),
                            CInt(star.CentreY + sinOf[0][0] * r),
                            ShadeColourOf(shade.Red, shade.Green, shade.Blue, shade.Shade));
      shade.Shade += star.ShadeStep;
      yield();
    }
    return;
  }
  for (float r = star.StartRadius; r >= star.EndRadius;
       r = static_cast<float>(r + star.RadiusStep)) {
    surface.DrawWidth = StarPen;
    for (int k = 0; k < 5; ++k) {
      x[0][k] = CInt(star.CentreX + cosOf[0][k] * r);
      y[0][k] = CInt(star.CentreY + sinOf[0][k] * r);
      x[1][k] = CInt(star.CentreX + cosOf[1][k] * (r / InnerRatio));
      y[1][k] = CInt(star.CentreY + sinOf[1][k] * (r / InnerRatio));
      yield();
    }
    // The shade moves only between outlines.
    const Colour colour = ShadeColourOf(shade.Red, shade.Green, shade.Blue, shade.Shade);
    surface.Line(x[0][0], y[0][0], x[1][0], y[1][0], colour);
    for (const auto& point : OutlineOrder)
      surface.LineTo(x[point[0]][point[1]], y[point[0]][point[1]], colour);
    shade.Shade += star.ShadeStep;
    yield();
  }
}

}  // namespace Pinorra
