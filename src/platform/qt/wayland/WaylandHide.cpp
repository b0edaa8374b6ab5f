#include "WaylandHide.h"

#ifdef PINORRA_QT_PLATFORM_WINDOW
#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace Pinorra {

#ifdef PINORRA_QT_PLATFORM_WINDOW
namespace {

constexpr int PatienceMs = 100;  // as long as Qt itself waits for a frame's answer
// Qt's frame thread reads the answers that came with ours and handles them at once; this
// leaves it the time to, even on a busy machine.
constexpr int FrameThreadMs = 2;

// A frame request of our own on the window's surface, on a queue of our own: the compositor
// answers a surface's frame requests in the order they came, so once it answers ours, it
// has answered every request Qt made before.
class OwnFrame {
 public:
  OwnFrame(wl_display* display, wl_surface* surface)
      : Display(display), Queue(wl_display_create_queue(display)) {
    auto* wrapped = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), Queue);
    Callback = wl_surface_frame(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_callback_add_listener(Callback, &Listener, this);
    // A commit with nothing new in it: the surface shows what it showed.
    wl_surface_commit(surface);
    wl_display_flush(Display);
  }
  ~OwnFrame() {
    if (Callback) wl_callback_destroy(Callback);
    wl_event_queue_destroy(Queue);
  }
  OwnFrame(const OwnFrame&) = delete;
  OwnFrame& operator=(const OwnFrame&) = delete;

  // Reads the display beside Qt's own readers, as libwayland lets threads share it, and
  // handles only this queue.
  bool AwaitAnswer(int withinMs) {
    QElapsedTimer waited;
    waited.start();
    while (!Answered) {
      if (wl_display_dispatch_queue_pending(Display, Queue) < 0) return false;
      if (Answered) break;
      const int left = withinMs - static_cast<int>(waited.elapsed());
      if (left <= 0) return false;
      if (wl_display_prepare_read_queue(Display, Queue) != 0) continue;
      wl_display_flush(Display);
      pollfd ready{wl_display_get_fd(Display), POLLIN, 0};
      if (poll(&ready, 1, left) > 0) {
        if (wl_display_read_events(Display) < 0) return false;
      } else {
        wl_display_cancel_read(Display);
      }
    }
    return true;
  }

 private:
  static void Done(void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<OwnFrame*>(data);
    wl_callback_destroy(callback);
    self->Callback = nullptr;
    self->Answered = true;
  }
  static constexpr wl_callback_listener Listener = {Done};

  wl_display* Display;
  wl_event_queue* Queue;
  wl_callback* Callback = nullptr;
  bool Answered = false;
};

}  // namespace
#endif

void HideWhenNoFrameIsAwaited(QWidget& widget) {
#ifdef PINORRA_QT_PLATFORM_WINDOW
  QWindow* window = widget.windowHandle();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (widget.isVisible() && window && window->handle() && native &&
      QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    auto* display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    auto* surface = static_cast<wl_surface*>(
        native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
    if (display && surface && OwnFrame(display, surface).AwaitAnswer(PatienceMs))
      QThread::msleep(FrameThreadMs);
  }
#endif
  widget.hide();
}

}  // namespace Pinorra
