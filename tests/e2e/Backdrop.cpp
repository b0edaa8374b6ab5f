// What lies behind the program in the desktop tests: a plain window as large as the screen,
// in one colour, that says on standard error where it was pressed and takes its second
// colour on SIGUSR1. A test thus sees whether clicks beside the tree reach it, and whether
// the compositor shows what lies behind the tree afresh once that changed.
//   pinorra_backdrop FIRST SECOND   (colours as #rrggbb)
// On X it is the desktop's own window, which stays beneath every other and never rises when
// clicked, and a small ordinary window titled "Listed" stands in its top left corner: what a
// task list must show.
#include <xcb/xcb.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t Changed = 0;

void OnSignal(int) {
  Changed = 1;
}

class Backdrop : public QWidget {
 public:
  Backdrop(QColor colour, const char* title) : Colour(colour) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(title);
  }
  void SetColour(QColor colour) {
    Colour = colour;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Colour); }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    std::fprintf(stderr, "press %d %d\n", at.x(), at.y());
  }

 private:
  QColor Colour;
};

// Makes the window a desktop window before it is first mapped.
void MarkAsDesktop(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
  };
  const xcb_atom_t desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &desktop);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pinorra_backdrop FIRST SECOND\n");
    return 2;
  }
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  Backdrop backdrop(QColor(argv[1]), "Backdrop");
  const QColor second(argv[2]);
  std::signal(SIGUSR1, OnSignal);
  // The signal only sets a flag; the event loop looks at it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Changed) backdrop.SetColour(second);
  });
  poll.start(50);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  backdrop.setGeometry(screen);
  Backdrop listed(Qt::gray, "Listed");
  const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
  if (onX) {
    backdrop.winId();
    MarkAsDesktop(backdrop);
    listed.setGeometry(screen.x(), screen.y() + 40, 100, 100);
    listed.show();
  }
  backdrop.show();
  return QApplication::exec();
}
