#pragma once

#include <cstdint>

#include "platform/Platform.h"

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
// With yieldTo and a true *yieldFlag it yields after every point pair and every outline,
// never between the ten lines of one outline.
void DrawGradientStar(Surface& surface, const GradientStar& star, StarShade shade,
                      Platform* yieldTo = nullptr, const bool* yieldFlag = nullptr);

}  // namespace Pinorra
