#pragma once

#include <functional>

#include "raster/Surface.h"

namespace Pinorra {

// What the drawing procedures see of the main window: its canvas, the screen's pixel size,
// the shades and colour factors, whether to yield, and the tree top. No window, no timer:
// the main window holds one of these and hands it to every drawing procedure.
struct TreePainter {
  TreePainter(Surface& canvas, double twipsPerPixelX, double twipsPerPixelY,
              std::function<void()> yield)
      : Canvas(canvas),
        TwipsPerPixelX(twipsPerPixelX),
        TwipsPerPixelY(twipsPerPixelY),
        Yield(std::move(yield)) {}

  Surface& Canvas;              // Picture1's drawing surface
  const double TwipsPerPixelX;  // the screen's pixel size
  const double TwipsPerPixelY;
  // Lets the event loop handle what is pending; the drawing loops call it after each step
  // while YieldWhileDrawing is true. It runs often enough that nothing waits for long, not
  // necessarily on every call.
  std::function<void()> Yield;

  // Multipliers of the shade colour.
  double RedFactor = 0;
  double GreenFactor = 0;
  double BlueFactor = 0;
  // The working brightness fed to the shade colour; each drawing step moves it.
  double Shade = 0;
  double DecorShade = 0;   // decoration shade in force
  double BranchShade = 0;  // first shade of every tier's branch outlines
  double FillShade = 0;    // first shade of every tier's fill
  bool YieldWhileDrawing = false;
  float TopX = 0;  // the tree top on the canvas, as the body left it
  float TopY = 0;
};

}  // namespace Pinorra
