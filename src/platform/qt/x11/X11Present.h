#pragma once

#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "raster/Bitmap.h"
#include "raster/ShapeSpans.h"

namespace Pinorra {

// Memory shared with the X server: a System V segment of bytes attached here, which the
// server attaches by its id; none, with no segment left behind, where it cannot be had.
// attach stands for shmat, which a test makes fail.
struct SharedSegment {
  int Id = -1;
  std::uint32_t* Memory = nullptr;
};
std::optional<SharedSegment> MakeSharedSegment(std::size_t bytes,
                                               void* (*attach)(int, const void*, int) = shmat);

// Puts the changed parts of a picture on an X window in one request: the pixels go through
// memory shared with the X server, and one put covers them all, clipped to them. Qt's own
// flush sends a put for every rectangle, and the server cuts each one against every box of
// the tree's shape again, some 23 puts a present. At Qt's scale of two, the program and the
// X server take half of what Qt's path costs them (bench/steady.sh with STEADY_SCALE=2: 0.62
// against 1.22 % of a core).
class X11Presenter {
 public:
  // For a picture of the given size in pixels, shown scale device pixels a side for each of
  // its pixels, on a window of 24 bits, or of 32 with alpha (a compositor's see-through
  // window); none where the X server shares no memory or takes pixels of another layout.
  static std::unique_ptr<X11Presenter> For(QWidget& window, int width, int height, int scale);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  bool SeesThrough() const { return SeeThrough; }
  // Of a see-through window whose shape changed: what lay inside the old shape goes
  // see-through again in the memory.
  void ShapeChanged();
  bool Fits(const Bitmap& picture, int scale) const {
    return picture.Width() == Width && picture.Height() == Height && scale == Scale;
  }
  // At a scale of one, the memory the X server reads: a picture kept in it is put without a
  // copy, and the program holds no copy of its own (bench/steady.sh, medians of six: 4.9 MB
  // of private memory against 5.9). None at other scales, where the server reads blocks of
  // device pixels, nor on a see-through window, where the memory holds the picture inside
  // the window's shape only.
  std::uint32_t* PictureMemory() const { return Scale == 1 && !SeeThrough ? Memory : nullptr; }
  // rects, in the picture's pixels, apart and inside the picture; the picture lies at
  // offset in the window, in its pixels. A picture kept in PictureMemory must not change
  // until WaitUntilRead has returned, or the server could show half of the next one.
  //
  // A see-through window takes a put for each rectangle, of the picture inside its shape
  // (in the window's pixels; none: all of it) and see-through outside, as Qt paints it: the
  // X server tells a compositor of a put's box as damaged, and the compositor draws all of
  // it again, so one put over many apart rectangles would cost it their whole span.
  void Put(const Bitmap& picture, const std::vector<QRect>& rects, QPoint offset,
           const ShapeSpans* shape = nullptr);
  // Returns once the server has read the memory of the last put. Asked after the put and
  // waited for only when the picture is about to change, the answer has mostly come by
  // then: the program sleeps 580 times a minute instead of 1,000 (the steady scene's
  // voluntary context switches).
  void WaitUntilRead();

 private:
  X11Presenter(xcb_connection_t* c, xcb_window_t window, int width, int height, int scale,
               bool seeThrough);
  bool Attach();
  // Copies row y's pixels from left up to right into the memory, each a block of device
  // pixels.
  void Copy(const Bitmap& picture, int y, int left, int right);
  void PutSeeThrough(const Bitmap& picture, const std::vector<QRect>& rects, QPoint offset,
                     const ShapeSpans* shape);

  xcb_connection_t* C;
  xcb_window_t Target;
  int Width;
  int Height;
  int Scale;
  bool SeeThrough;
  xcb_gcontext_t Gc = 0;
  xcb_shm_seg_t Segment = 0;
  int MemoryId = -1;
  std::uint32_t* Memory = nullptr;
  // Answered once the server has read the memory of the last put; it is written only then.
  std::optional<xcb_get_input_focus_cookie_t> LastPutRead;
};

}  // namespace Pinorra
