/*
 * Keeps the outer size in twips and converts it to pixels on demand; each size change ends in
 * SyncSize, where the platform window applies it.
 */
#include "Window.h"

#include "raster/Twips.h"

namespace Pinorra {

// SyncSize is pure virtual and can't be called from here, so the derived constructor makes the
// first call.
Window::Window(const WindowDesign& design, double twipsPerPixelX, double twipsPerPixelY)
    : Design(design),
      TppX(twipsPerPixelX),
      TppY(twipsPerPixelY),
      OuterWidth(design.ClientWidth),
      OuterHeight(design.ClientHeight) {
  if (design.OwnSurface) {
    OwnSurface = std::make_unique<Surface>(TppX, TppY, design.BackColour);
    OwnSurface->SetSizeTwips(design.ClientWidth, design.ClientHeight);
  }
}

void Window::SetWidth(float twips) {
  OuterWidth = twips;
  SyncSize();
}

void Window::SetHeight(float twips) {
  OuterHeight = twips;
  SyncSize();
}

int Window::PixelWidth() const {
  // At 15 twips per pixel, 37.5 twips are 2.5 pixels and give 2, while 52.5 are 3.5 and give 4.
  return TwipsToPixels(OuterWidth, TppX, Rounding::NearestEven);
}
int Window::PixelHeight() const {
  return TwipsToPixels(OuterHeight, TppY, Rounding::NearestEven);
}

CommandButton& Window::AddCommandButton(const std::string& name, const std::string& caption) {
  return Adopt(std::make_unique<CommandButton>(name, caption));
}

}  // namespace Pinorra
