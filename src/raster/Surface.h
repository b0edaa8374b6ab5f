#pragma once

#include <limits>
#include <vector>

#include "Bitmap.h"
#include "Checks.h"
#include "Colour.h"
#include "StrokeBatch.h"

namespace Pinorra {

enum class ScaleMode { Twips = 1, Pixels = 3 };

// One drawing operation as the drawing code asked for it, for the recording double.
struct SurfaceOp {
  enum class Kind { Cls, Line, LineContinued, Circle, PSet, PaintPicture };
  Kind What;
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Radius = 0;
  Pinorra::Colour Colour = 0;
  int DrawWidth = 0;
};

class SurfaceRecorder {
 public:
  virtual ~SurfaceRecorder() = default;
  virtual void Record(const SurfaceOp& op) = 0;
};

// Told once when a surface that the screen had caught up with changes again, and, while
// the screen reads the image from where it lies, before anything is drawn on it.
class SurfaceListener {
 public:
  virtual ~SurfaceListener() = default;
  virtual void SurfaceChanged() = 0;
  // Returns once the screen has read the image: it may change from then on.
  virtual void ImageWanted() {}
};

// A drawing surface measured in twips (or pixels while ScaleMode says so) over a
// persistent image: everything drawn lands in the image, which is what the screen shows.
// The pen is DrawWidth pixels wide whatever the scale; nothing is filled.
class Surface {
 public:
  Surface(double twipsPerPixelX, double twipsPerPixelY, Colour backColour);

  // The surface's inner size in twips; the image takes the nearest whole pixels.
  void SetSizeTwips(float width, float height);

  void Cls();
  void Line(float x1, float y1, float x2, float y2, Colour colour);
  // From the current point.
  void LineTo(float x2, float y2, Colour colour);
  void Circle(float x, float y, float radius, Colour colour);
  void PSet(float x, float y, Colour colour);
  // Copies picture from the source point on, unscaled, to the destination point.
  void PaintPicture(const Bitmap& picture, float destX, float destY, float sourceX, float sourceY);

  int DrawWidth = 1;
  float CurrentX = 0;
  float CurrentY = 0;
  ScaleMode Mode = ScaleMode::Twips;

  // Inner size in scale units: twips as laid out, or whole pixels.
  float ScaleWidth() const;
  float ScaleHeight() const;
  Colour BackColour() const { return Back; }
  double TwipsPerPixelX() const { return TppX; }
  double TwipsPerPixelY() const { return TppY; }

  // The persistent image ("Image", and what GetPixel reads through "hDC").
  const Bitmap& Image() const {
    Land();
    return Pixels;
  }
  Colour GetPixel(int x, int y) const;

  // A pass: between BeginPass and EndBatch (they nest, an inner pass being part of the outer
  // one) lines, circles and dots land in the image together at the end, or as soon as
  // anything reads it; for drawing that nothing can interleave with. The pass is named by
  // what its geometry comes from besides this surface's own state (its size, scale mode, pen
  // and, where a line starts from it, the current point, which the name takes itself):
  // which drawing it is and the places it starts from. The caller vouches that the drawing's
  // strokes follow from these alone, whatever their colours; a pass that repeats a name
  // replays the pixels kept for it. A pass that yields (lets other handlers run between
  // its strokes) shows at every look what it has drawn so far, and replays only the part
  // of the kept pixels that nothing has looked at.
  struct PassName {
    std::uint32_t Which = 0;
    double Places[4] = {};
  };
  void BeginPass(const PassName& name, bool yields = false);
  void EndBatch();
  const StrokeBatch& Batch() const { return Pending; }
  // Whether the open pass replays kept geometry, where nothing records the drawing: then
  // its strokes need only their colours. ReplayStrokes stands for strokes lines one after
  // the other in one colour (Line, then LineTo), the last ending at (x, y); ReplayCircles
  // for circles in one colour, the last around (x, y).
  bool ReplayingUnrecorded() const { return Replaying() && !Recorder; }
  void ReplayStrokes(int strokes, float x, float y, Colour colour) {
    PINORRA_VERIFY(ReplayingUnrecorded() && strokes > 0);
    OwnPoint = true;
    Pending.Colour(ToPixel(colour), static_cast<std::size_t>(strokes));
    EndUnworkedAt(x, y);
  }
  void ReplayCircles(int circles, float x, float y, Colour colour) {
    PINORRA_VERIFY(ReplayingUnrecorded() && circles > 0);
    OwnPoint = true;
    Pending.Colour(ToPixel(colour), static_cast<std::size_t>(circles));
    CurrentX = x;
    CurrentY = y;
  }

  // For the platform: moves the image into memory it lends for it (of the image's size,
  // row after row), where the screen can take it from without a copy, or back out.
  void MoveImageInto(std::uint32_t* lent) { Pixels.MoveInto(lent); }
  void MoveImageBack() { Pixels.MoveBack(); }
  bool ImageIn(const std::uint32_t* memory) const { return Pixels.Data() == memory; }
  // For the platform: the screen reads the image where it lies, and the listener is asked
  // for it back (ImageWanted) before the next drawing touches a pixel. A present need not
  // wait for the screen, which is done long before the next tick draws.
  void HoldImage() { Held = true; }
  // For the platform: which parts changed since the screen last took them.
  std::vector<Rect> TakeChanges();
  bool HasChanges() const {
    Land();
    return !Pixels.Dirty.Empty();
  }
  SurfaceListener* Listener = nullptr;
  SurfaceRecorder* Recorder = nullptr;

 private:
  double UnitX() const { return Mode == ScaleMode::Pixels ? 1.0 : TppX; }
  double UnitY() const { return Mode == ScaleMode::Pixels ? 1.0 : TppY; }
  int PixelX(float x) const;
  int PixelY(float y) const;
  void Record(SurfaceOp::Kind what, float x1, float y1, float x2, float y2, float radius,
              Colour colour) {
    if (Recorder) Recorder->Record({what, x1, y1, x2, y2, radius, colour, DrawWidth});
  }
  // The pixel of the current point, worked out when a stroke ended there: the next line
  // usually starts from it.
  void EndAt(float x, float y, int px, int py) {
    CurrentX = x;
    CurrentY = y;
    EndX = x;
    EndY = y;
    EndMode = Mode;
    EndPixelX = px;
    EndPixelY = py;
  }
  // A replayed pass's current point is its strokes' last, but the pixel of it is not worked
  // out: the next line from it works it out afresh.
  void EndUnworkedAt(float x, float y) {
    CurrentX = x;
    CurrentY = y;
    EndX = std::numeric_limits<float>::quiet_NaN();
  }
  bool Replaying() const { return BatchDepth > 0 && Pending.Replaying(); }
  // Whether the current point is one a stroke of the open pass left. Snow moves it between
  // passes; a pass that never draws from the point it found repeats wherever that was.
  bool OwnPoint = true;
  // Kept in the batch while one is open; otherwise, or when the batch cannot keep it, the
  // stroke is drawn at once after what the batch holds, so that the order holds.
  template <typename Keep, typename Draw>
  void Stroke(Keep keep, Draw draw) {
    if (BatchDepth > 0 && keep()) return;
    Land();
    Touch();
    draw();
  }
  // Batched strokes land before the image is read or drawn on otherwise.
  void Land() const {
    if (Pending.Empty()) return;
    Touch();
    Pending.DrawInto(Pixels);
  }
  // Before any pixel is written: the screen lets go of the image first.
  void Touch() const {
    if (!Held) return;
    Held = false;
    if (Listener) Listener->ImageWanted();
  }
  void Announce() {
    // The strokes a yielding pass holds are a change the screen must come for at its next
    // frame, as if each had been drawn at once.
    if (Listener && !Announced && (!Pixels.Dirty.Empty() || Pending.HoldsUnseen())) {
      Announced = true;
      Listener->SurfaceChanged();
    }
  }

  double TppX;
  double TppY;
  Colour Back;
  float WidthTwips = 0;
  float HeightTwips = 0;
  bool Announced = false;
  mutable bool Held = false;
  int BatchDepth = 0;
  float EndX = 0, EndY = 0;
  ScaleMode EndMode = ScaleMode::Twips;
  int EndPixelX = 0, EndPixelY = 0;
  mutable StrokeBatch Pending;
  mutable Bitmap Pixels;
};

}  // namespace Pinorra
