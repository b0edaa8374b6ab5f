#pragma once

#include <cstdint>
#include <functional>

#include "raster/Surface.h"

namespace Pinorra {

// One gradient star: nested five-point outlines from StartRadius down to EndRadius
// (inclusive), each a shade step brighter than the one outside it.
struct GradientStar {
  std::int16_t CentreX = 0;  // whole twips
  std::int16_t CentreY = 0;
  float StartRadius = 0;
  float EndRadius = 0;
  int RadiusStep = 0;  // negative, never scaled
  double ShadeStep = 0;
};

// Where the outlines take their colour: the working shade, advanced by one step per
// outline, and the factors that turn it into red, green and blue.
struct StarShade {
  double& Shade;
  const double& Red;
  const double& Green;
  const double& Blue;
};

// Draws the star on surface and leaves the pen 2 pixels wide (when an outline was drawn).
// afterStep, when given, runs after every point pair and every outline, never between the
// ten lines of one outline: the yield of a drawing loop.
void DrawGradientStar(Surface& surface, const GradientStar& star, StarShade shade,
                      const std::function<void()>& afterStep = nullptr);

}  // namespace Pinorra
