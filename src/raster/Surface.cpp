/*
 * Coordinates in scale units become pixels here, and each stroke is either kept in the pending
 * batch while a pass is open or drawn into the image at once. A drawing call reports itself to the
 * recorder first, then draws, then announces the change. Work that bypasses the batch lands the
 * held strokes before it, so the image takes operations in call order. In a replaying pass,
 * strokes hand over only their colour and skip the geometry.
 */
#include "Surface.h"

#include "Checks.h"
#include "Twips.h"

namespace Pinorra {

Surface::Surface(double twipsPerPixelX, double twipsPerPixelY, Colour backColour)
    : TppX(twipsPerPixelX), TppY(twipsPerPixelY), Back(backColour) {
  // Both are divisors in every twip conversion; a NaN fails these comparisons too.
  PINORRA_VERIFY(TppX > 0 && TppY > 0 && TppX < 1e9 && TppY < 1e9);
}

void Surface::SetSizeTwips(float width, float height) {
  Land();
  WidthTwips = width;
  HeightTwips = height;
  Touch();
  // 7750 twips at 15 a pixel are 517 pixels.
  Pixels.Resize(TwipsToPixels(width, TppX, Rounding::NearestEven),
                TwipsToPixels(height, TppY, Rounding::NearestEven), ToPixel(Back));
  Announce();
}

// In twips this is the size as laid out, not the image's: 7750 stays 7750 although 517 pixels at
// 15 span 7755.
float Surface::ScaleWidth() const {
  return Mode == ScaleMode::Pixels ? static_cast<float>(Pixels.Width()) : WidthTwips;
}

float Surface::ScaleHeight() const {
  return Mode == ScaleMode::Pixels ? static_cast<float>(Pixels.Height()) : HeightTwips;
}

// At 15 twips a pixel, 29 twips is pixel 1 and -1 twip is pixel -1, not 0.
int Surface::PixelX(float x) const {
  return TwipsToPixels(x, UnitX(), Rounding::Down);
}
int Surface::PixelY(float y) const {
  return TwipsToPixels(y, UnitY(), Rounding::Down);
}

void Surface::Cls() {
  Record(SurfaceOp::Kind::Cls, 0, 0, 0, 0, 0, Back);
  // Held strokes land even though the fill covers them; left pending, they would be drawn over the
  // cleared image.
  Land();
  // Land asks for the image back only when it held strokes, so this covers the empty case.
  Touch();
  Pixels.Fill(ToPixel(Back));
  CurrentX = 0;
  CurrentY = 0;
  Announce();
}

void Surface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  Record(SurfaceOp::Kind::Line, x1, y1, x2, y2, 0, colour);
  OwnPoint = true;
  if (Replaying()) {
    Pending.Colour(ToPixel(colour));
    EndUnworkedAt(x2, y2);
    return;
  }
  const int px1 = PixelX(x1), py1 = PixelY(y1), px2 = PixelX(x2), py2 = PixelY(y2);
  const std::uint32_t pixel = ToPixel(colour);
  Stroke([&] { return Pending.Line(px1, py1, px2, py2, DrawWidth, pixel); },
         [&] { Pixels.Line(px1, py1, px2, py2, DrawWidth, pixel); });
  EndAt(x2, y2, px2, py2);
  Announce();
}

void Surface::LineTo(float x2, float y2, Colour colour) {
  Record(SurfaceOp::Kind::LineContinued, CurrentX, CurrentY, x2, y2, 0, colour);
  // Must run before OwnPoint is set: it tells the batch that this pass depends on the point it
  // started with.
  if (!OwnPoint && BatchDepth > 0) Pending.DrewFromEntryPoint();
  OwnPoint = true;
  if (Replaying()) {
    Pending.Colour(ToPixel(colour));
    EndUnworkedAt(x2, y2);
    return;
  }
  // Compared as stored, so a current point moved by hand (or a NaN) is worked out afresh.
  const bool fromEnd = CurrentX == EndX && CurrentY == EndY && Mode == EndMode;
  // The mode counts because a stored 30 is pixel 2 in twips at 15 a pixel, but pixel 30 in pixels.
  const int px1 = fromEnd ? EndPixelX : PixelX(CurrentX);
  const int py1 = fromEnd ? EndPixelY : PixelY(CurrentY);
  const int px2 = PixelX(x2), py2 = PixelY(y2);
  const std::uint32_t pixel = ToPixel(colour);
  Stroke([&] { return Pending.Line(px1, py1, px2, py2, DrawWidth, pixel); },
         [&] { Pixels.Line(px1, py1, px2, py2, DrawWidth, pixel); });
  EndAt(x2, y2, px2, py2);
  Announce();
}

void Surface::Circle(float x, float y, float radius, Colour colour) {
  Record(SurfaceOp::Kind::Circle, x, y, 0, 0, radius, colour);
  OwnPoint = true;
  if (Replaying()) {
    Pending.Colour(ToPixel(colour));
    CurrentX = x;
    CurrentY = y;
    return;
  }
  // The radius is measured along x, as a twip surface does.
  const double cx = x / UnitX(), cy = y / UnitY(), r = radius / UnitX();
  const std::uint32_t pixel = ToPixel(colour);
  Stroke([&] { return Pending.Circle(cx, cy, r, DrawWidth, pixel); },
         [&] { Pixels.Circle(cx, cy, r, DrawWidth, pixel); });
  // The End fields stay as they were; LineTo reuses their pixel only if the centre equals that
  // point in the same mode.
  CurrentX = x;
  CurrentY = y;
  Announce();
}

void Surface::PSet(float x, float y, Colour colour) {
  Record(SurfaceOp::Kind::PSet, x, y, 0, 0, 0, colour);
  OwnPoint = true;
  if (Replaying()) {
    Pending.Colour(ToPixel(colour));
    EndUnworkedAt(x, y);
    return;
  }
  const int px = PixelX(x), py = PixelY(y);
  const std::uint32_t pixel = ToPixel(colour);
  Stroke([&] { return Pending.Dot(px, py, DrawWidth, pixel); },
         [&] { Pixels.Dot(px, py, DrawWidth, pixel); });
  EndAt(x, y, px, py);
  Announce();
}

void Surface::PaintPicture(const Bitmap& picture, float destX, float destY, float sourceX,
                           float sourceY) {
  Record(SurfaceOp::Kind::PaintPicture, destX, destY, sourceX, sourceY, 0, 0);
  Land();
  Touch();
  // The source point is measured in this surface's units too: 300 twips at 15 start 20 pixels into
  // the picture.
  Pixels.Blit(picture, TwipsToPixels(sourceX, UnitX(), Rounding::NearestEven),
              TwipsToPixels(sourceY, UnitY(), Rounding::NearestEven),
              TwipsToPixels(destX, UnitX(), Rounding::NearestEven),
              TwipsToPixels(destY, UnitY(), Rounding::NearestEven), picture.Width(),
              picture.Height());
  Announce();
}

Colour Surface::GetPixel(int x, int y) const {
  Land();
  // Outside the image there is no pixel; the caller gets a value no pixel has.
  if (!Pixels.Contains(x, y)) return 0xFFFFFFFFu;
  return FromPixel(Pixels.Pixel(x, y));
}

void Surface::BeginPass(const PassName& name, bool yields) {
  // Only the outermost call names the pass; an inner name and its yields flag are ignored.
  if (BatchDepth++ > 0) return;
  StrokeBatch::Name whole;
  whole.Which = name.Which;
  whole.Width = Pixels.Width();
  whole.Height = Pixels.Height();
  whole.Mode = static_cast<int>(Mode);
  whole.Pen = DrawWidth;
  for (int i = 0; i < 4; ++i)
    whole.Places[i] = name.Places[i];
  whole.Places[4] = CurrentX;
  whole.Places[5] = CurrentY;
  // What an unnamed batch still holds lands first: the name covers only this pass.
  Land();
  OwnPoint = false;
  Pending.Begin(whole, yields);
}

void Surface::EndBatch() {
  // An unmatched call does nothing, and inner ones only lower the depth.
  if (BatchDepth > 0 && --BatchDepth == 0) {
    if (!Pending.Empty()) Touch();
    Pending.DrawInto(Pixels, true);
    Announce();
  }
}

std::vector<Rect> Surface::TakeChanges() {
  Land();
  // Re-arms Announce, which stays silent from one notice until the changes are taken.
  Announced = false;
  return Pixels.Dirty.Take();
}

}  // namespace Pinorra
