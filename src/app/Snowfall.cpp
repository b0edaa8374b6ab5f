#include "Snowfall.h"

#include "tree/TreeScale.h"

namespace Pinorra {

namespace {

// Each flake lies this much right of and below its scatter point, in plain twips, so the
// flakes cover the canvas shifted by it and the last 50 twips fall beyond its edges.
constexpr float FlakeOffset = 50;

}  // namespace

void DrawRandomSnow(Form1State& s) {
  for (std::size_t i = 0; i < s.SnowX.size(); ++i) {
    s.SnowX[i] = s.Sys.Rnd() * s.CanvasScaleWidth;
    s.SnowY[i] = s.Sys.Rnd() * s.CanvasScaleHeight;
    s.Tree.Canvas.Circle(s.SnowX[i] + FlakeOffset, s.SnowY[i] + FlakeOffset,
                         static_cast<float>(s.SnowRadius), ShadeColour(s.Tree));
  }
}

}  // namespace Pinorra
