#include "ShownBriefly.h"

#include <xcb/xcb.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "QtPlatform.h"

namespace Pinorra {

namespace {

constexpr int PaintWaitMs = 3000;  // a busy machine may take a while to paint a window
constexpr int StandMs = 1000;      // long enough to see that the program came and went
constexpr int PaintPollMs = 10;

class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* widget = qobject_cast<QWidget*>(target); widget && widget->isWindow())
        Painted.insert(widget);
    return false;
  }
  bool AllPainted() const {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && !Painted.contains(widget)) return false;
    return true;
  }

 private:
  QSet<QWidget*> Painted;
};

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Returns once the X server has handled every request sent so far, the pictures included.
void WaitForTheServer() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

void LetShownWindowsStand(QtPlatform& sys) {
  PaintWatch watch;
  qApp->installEventFilter(&watch);
  QElapsedTimer waited;
  waited.start();
  while (!watch.AllPainted() && waited.elapsed() < PaintWaitMs)
    RunEventsFor(PaintPollMs);
  qApp->removeEventFilter(&watch);
  sys.Flush();
  WaitForTheServer();
  RunEventsFor(StandMs);
}

}  // namespace Pinorra
