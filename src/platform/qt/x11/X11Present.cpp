/*
 * Shows a picture on an X window through memory shared with the server. For checks size, depth and
 * pixel layout, Attach sets up the segment and graphics context, and Put copies changed pixels
 * into the memory and has the server read them there. The two sides must not use the memory at
 * once: a query sent after the puts marks their end, and WaitUntilRead collects its reply before
 * the memory is written again. An opaque window gets one clipped put, a see-through one a put per
 * rectangle.
 */
#include "X11Present.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Pinorra {

namespace {

// Our pixels are 0xFFRRGGBB, 32 bits a pixel: a window of 24 bits takes them as they are,
// one of 32 (a compositor's see-through window) as opaque, and 0 as see-through.
constexpr std::uint8_t PlainDepth = 24;
constexpr std::uint8_t SeeThroughDepth = 32;
constexpr std::uint8_t BitsPerPixel = 32;

// The server takes pixels of this depth as 32-bit words of our byte order.
bool TakesOurPixels(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel == BitsPerPixel;
  return false;
}

}  // namespace

std::optional<SharedSegment> MakeSharedSegment(std::size_t bytes,
                                               void* (*attach)(int, const void*, int)) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return std::nullopt;
  void* memory = attach(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    // Nothing holds the segment: it goes now, rather than stay until the machine restarts.
    shmctl(id, IPC_RMID, nullptr);
    return std::nullopt;
  }
  return SharedSegment{id, static_cast<std::uint32_t*>(memory)};
}

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget& window, int width, int height, int scale) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The put carries window positions as signed 16-bit numbers, so the scaled sides must stay
  // within 32767: at scale 2 a width of 16383 passes and 16384 is refused.
  if (!x11 || width <= 0 || height <= 0 || scale < 1 || width * scale > SHRT_MAX ||
      height * scale > SHRT_MAX) {
    return nullptr;
  }
  xcb_connection_t* c = x11->connection();
  const auto target = static_cast<xcb_window_t>(window.winId());
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, target), nullptr);
  // Without a reply the depth is 0, which matches neither accepted depth, so the check below
  // refuses the window.
  const std::uint8_t depth = geometry ? geometry->depth : 0;
  std::free(geometry);
  if ((depth != PlainDepth && depth != SeeThroughDepth) || !TakesOurPixels(c, depth))
    return nullptr;
  std::unique_ptr<X11Presenter> presenter(
      new X11Presenter(c, target, width, height, scale, depth == SeeThroughDepth));
  // A presenter that got only part of the way is destroyed here; its destructor lets go only of
  // what was set.
  if (!presenter->Attach()) return nullptr;
  return presenter;
}

X11Presenter::X11Presenter(xcb_connection_t* c, xcb_window_t window, int width, int height,
                           int scale, bool seeThrough)
    : C(c), Target(window), Width(width), Height(height), Scale(scale), SeeThrough(seeThrough) {}

bool X11Presenter::Attach() {
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(C, xcb_shm_query_version(C), nullptr);
  std::free(version);
  if (!version) return false;
  // The product is reckoned in size_t from the start, not in int: 100 by 50 at scale 2 takes 4 *
  // 100 * 50 * 2 * 2 = 80000 bytes.
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(Width) * Height *
                            static_cast<std::size_t>(Scale) * static_cast<std::size_t>(Scale);
  const std::optional<SharedSegment> segment = MakeSharedSegment(bytes);
  if (!segment) return false;
  MemoryId = segment->Id;
  Memory = segment->Memory;
  Segment = xcb_generate_id(C);
  // The check waits until the server has attached or refused, so the segment is not marked for
  // removal while the request is still on its way.
  xcb_generic_error_t* error = xcb_request_check(
      C, xcb_shm_attach_checked(C, Segment, static_cast<std::uint32_t>(MemoryId), 0));
  // Marked for removal now: the segment goes when both sides have let it go, even if we crash.
  shmctl(MemoryId, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    // The server did not take this id, so the destructor must not detach it; Memory stays set and
    // is still detached there.
    Segment = 0;
    return false;
  }
  Gc = xcb_generate_id(C);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(C, Gc, Target, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

X11Presenter::~X11Presenter() {
  // The last put may still be unread, so the memory is kept until the server has answered.
  WaitUntilRead();
  if (Gc) xcb_free_gc(C, Gc);
  if (Segment) xcb_shm_detach(C, Segment);
  if (Memory) shmdt(Memory);
  xcb_flush(C);
}

void X11Presenter::ShapeChanged() {
  if (!SeeThrough) return;
  WaitUntilRead();
  std::fill_n(Memory, static_cast<std::size_t>(Width) * Height * Scale * Scale, 0u);
}

void X11Presenter::Copy(const Bitmap& picture, int y, int left, int right) {
  if (left >= right) return;
  const std::size_t stride = static_cast<std::size_t>(Width) * Scale;
  const std::uint32_t* from = picture.Row(y) + left;
  // Places in the memory count device pixels: with Width 100, Scale 2, y 3 and left 5, the stride
  // is 200 and the copy starts at 3 * 2 * 200 + 5 * 2 = 1210.
  std::uint32_t* to = Memory + static_cast<std::size_t>(y) * Scale * stride +
                      static_cast<std::size_t>(left) * Scale;
  const auto width = static_cast<std::size_t>(right - left);
  if (Scale == 1) {
    std::memcpy(to, from, 4 * width);
    return;
  }
  // A pixel becomes a block of device pixels, sharp, as Qt scales the picture.
  for (std::size_t x = 0; x < width; ++x)
    std::fill_n(to + x * Scale, Scale, from[x]);
  for (int row = 1; row < Scale; ++row)
    std::memcpy(to + row * stride, to, 4 * width * Scale);
}

void X11Presenter::PutSeeThrough(const Bitmap& picture, const std::vector<QRect>& rects,
                                 QPoint offset, const ShapeSpans* shape) {
  for (const QRect& r : rects) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // The rectangles are in the picture's pixels and the shape in the window's, so the offset is
      // added to find the row and taken off the span's ends below.
      const int row = y + offset.y();
      if (!shape) {
        Copy(picture, y, r.left(), r.right() + 1);
        continue;
      }
      if (row < 0 || row >= shape->Rows()) continue;
      // Only the shape's pixels: the memory stays 0, see-through, everywhere else.
      const std::size_t end = shape->RowFirst[static_cast<std::size_t>(row) + 1];
      for (std::size_t i = shape->RowFirst[static_cast<std::size_t>(row)]; i < end; ++i) {
        // With an x offset of 10, a span from 15 up to 40 lies at 5 up to 30 in the picture; a
        // rectangle over columns 0 to 19 cuts it to 5 up to 20. A span clear of the rectangle ends
        // with left >= right, which Copy skips.
        const auto [from, to] = shape->Spans[i];
        Copy(picture, y, std::max(r.left(), from - offset.x()),
             std::min(r.right() + 1, to - offset.x()));
      }
    }
    xcb_shm_put_image(
        C, Target, Gc, static_cast<uint16_t>(Width * Scale), static_cast<uint16_t>(Height * Scale),
        static_cast<uint16_t>(r.left() * Scale), static_cast<uint16_t>(r.top() * Scale),
        static_cast<uint16_t>(r.width() * Scale), static_cast<uint16_t>(r.height() * Scale),
        static_cast<int16_t>((r.left() + offset.x()) * Scale),
        static_cast<int16_t>((r.top() + offset.y()) * Scale), SeeThroughDepth,
        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, Segment, 0);
  }
  // The server carries out one connection's requests in order, so the reply to this query comes
  // only after the puts before it are done.
  LastPutRead = xcb_get_input_focus(C);
  xcb_flush(C);
}

void X11Presenter::Put(const Bitmap& picture, const std::vector<QRect>& rects, QPoint offset,
                       const ShapeSpans* shape) {
  if (rects.empty()) return;
  // Asked a frame ago, so answered long since: this seldom waits.
  WaitUntilRead();
  if (SeeThrough) {
    PutSeeThrough(picture, rects, offset, shape);
    return;
  }
  const bool inPlace = picture.Data() == Memory;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const QRect& r : rects) {
    for (int y = r.top(); !inPlace && y <= r.bottom(); ++y)
      Copy(picture, y, r.left(), r.right() + 1);
    left = std::min(left, r.left());
    top = std::min(top, r.top());
    right = std::max(right, r.right() + 1);
    bottom = std::max(bottom, r.bottom() + 1);
  }
  std::vector<xcb_rectangle_t> boxes;
  boxes.reserve(rects.size());
  for (const QRect& r : rects)
    boxes.push_back({static_cast<int16_t>((r.left() + offset.x()) * Scale),
                     static_cast<int16_t>((r.top() + offset.y()) * Scale),
                     static_cast<uint16_t>(r.width() * Scale),
                     static_cast<uint16_t>(r.height() * Scale)});
  // The put covers the span of all the rectangles, and the clip keeps out what lies between them:
  // for columns 0 to 9 and 50 to 59 it is 60 wide, yet 10 to 49 stay untouched on the window. The
  // boxes are in the window's device pixels, hence the offset above.
  xcb_set_clip_rectangles(C, XCB_CLIP_ORDERING_UNSORTED, Gc, 0, 0,
                          static_cast<uint32_t>(boxes.size()), boxes.data());
  xcb_shm_put_image(
      C, Target, Gc, static_cast<uint16_t>(Width * Scale), static_cast<uint16_t>(Height * Scale),
      static_cast<uint16_t>(left * Scale), static_cast<uint16_t>(top * Scale),
      static_cast<uint16_t>((right - left) * Scale), static_cast<uint16_t>((bottom - top) * Scale),
      static_cast<int16_t>((left + offset.x()) * Scale),
      static_cast<int16_t>((top + offset.y()) * Scale), PlainDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
      Segment, 0);
  LastPutRead = xcb_get_input_focus(C);
  xcb_flush(C);
}

void X11Presenter::WaitUntilRead() {
  if (!LastPutRead) return;
  // A lost connection gives a null reply, which free accepts. The cookie is then dropped, so that
  // a second call returns at once instead of asking for the same reply again.
  std::free(xcb_get_input_focus_reply(C, *LastPutRead, nullptr));
  LastPutRead.reset();
}

}  // namespace Pinorra
