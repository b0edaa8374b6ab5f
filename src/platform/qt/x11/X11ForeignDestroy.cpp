#include "X11ForeignDestroy.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace Pinorra {

namespace {

class DestroyWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  DestroyWatch(QObject* owner, std::string program) : QObject(owner), Program(std::move(program)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~DestroyWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // A window the program destroys itself has left its widget by the time the news
    // comes back; one that still stands in a widget was destroyed by someone else.
    for (const QWidget* widget : QApplication::topLevelWidgets())
      if (widget->windowType() == Qt::Window && widget->internalWinId() == destroyed->window)
        EndDestroyed();
    return false;
  }

 private:
  [[noreturn]] void EndDestroyed() {
    std::fprintf(stderr, "%s: its window was destroyed by another program; ending\n",
                 Program.c_str());
    std::fflush(stderr);
    _exit(1);
  }

  std::string Program;
};

}  // namespace

void EndWhenAWindowIsDestroyedElsewhere(QObject* owner, const std::string& program) {
  new DestroyWatch(owner, program);
}

}  // namespace Pinorra
