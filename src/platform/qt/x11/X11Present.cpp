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

constexpr std::uint8_t WindowDepth = 24;  // our pixels are 0x..RRGGBB, 32 bits a pixel
constexpr std::uint8_t BitsPerPixel = 32;

// The server takes 24-bit pixels as 32-bit words of our byte order.
bool TakesOurPixels(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == WindowDepth) return it.data->bits_per_pixel == BitsPerPixel;
  return false;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget& window, int width, int height) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || width <= 0 || height <= 0) return nullptr;
  xcb_connection_t* c = x11->connection();
  if (!TakesOurPixels(c)) return nullptr;
  const auto target = static_cast<xcb_window_t>(window.winId());
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, target), nullptr);
  const bool ourDepth = geometry && geometry->depth == WindowDepth;
  std::free(geometry);
  if (!ourDepth) return nullptr;
  std::unique_ptr<X11Presenter> presenter(new X11Presenter(c, target, width, height));
  if (!presenter->Attach()) return nullptr;
  return presenter;
}

X11Presenter::X11Presenter(xcb_connection_t* c, xcb_window_t window, int width, int height)
    : C(c), Target(window), Width(width), Height(height) {}

bool X11Presenter::Attach() {
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(C, xcb_shm_query_version(C), nullptr);
  std::free(version);
  if (!version) return false;
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(Width) * Height;
  MemoryId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (MemoryId < 0) return false;
  void* memory = shmat(MemoryId, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    // Nothing holds the segment: it goes now, rather than stay until the machine restarts.
    shmctl(MemoryId, IPC_RMID, nullptr);
    return false;
  }
  Memory = static_cast<std::uint32_t*>(memory);
  Segment = xcb_generate_id(C);
  xcb_generic_error_t* error = xcb_request_check(
      C, xcb_shm_attach_checked(C, Segment, static_cast<std::uint32_t>(MemoryId), 0));
  // Marked for removal now: the segment goes when both sides have let it go, even if we crash.
  shmctl(MemoryId, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    Segment = 0;
    return false;
  }
  Gc = xcb_generate_id(C);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(C, Gc, Target, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

X11Presenter::~X11Presenter() {
  if (LastPutRead) std::free(xcb_get_input_focus_reply(C, *LastPutRead, nullptr));
  if (Gc) xcb_free_gc(C, Gc);
  if (Segment) xcb_shm_detach(C, Segment);
  if (Memory) shmdt(Memory);
  xcb_flush(C);
}

void X11Presenter::Put(const Bitmap& picture, const std::vector<QRect>& rects, QPoint offset) {
  if (rects.empty()) return;
  if (LastPutRead) {
    // Asked a frame ago, so answered long since: this seldom waits.
    std::free(xcb_get_input_focus_reply(C, *LastPutRead, nullptr));
    LastPutRead.reset();
  }
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  std::vector<xcb_rectangle_t> clip;
  clip.reserve(rects.size());
  for (const QRect& r : rects) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memcpy(Memory + static_cast<std::size_t>(y) * Width + r.left(),
                  picture.Row(y) + r.left(), 4 * static_cast<std::size_t>(r.width()));
    clip.push_back({static_cast<int16_t>(r.left() + offset.x()),
                    static_cast<int16_t>(r.top() + offset.y()), static_cast<uint16_t>(r.width()),
                    static_cast<uint16_t>(r.height())});
    left = std::min(left, r.left());
    top = std::min(top, r.top());
    right = std::max(right, r.right() + 1);
    bottom = std::max(bottom, r.bottom() + 1);
  }
  xcb_set_clip_rectangles(C, XCB_CLIP_ORDERING_UNSORTED, Gc, 0, 0,
                          static_cast<uint32_t>(clip.size()), clip.data());
  xcb_shm_put_image(C, Target, Gc, static_cast<uint16_t>(Width), static_cast<uint16_t>(Height),
                    static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                    static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top),
                    static_cast<int16_t>(left + offset.x()), static_cast<int16_t>(top + offset.y()),
                    WindowDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, Segment, 0);
  LastPutRead = xcb_get_input_focus(C);
  xcb_flush(C);
}

}  // namespace Pinorra
