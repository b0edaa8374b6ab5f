// What lies behind the program in the desktop tests: a plain window as large as the screen,
// in one colour, that says on standard error where it was pressed and takes its second
// colour on SIGUSR1. A test thus sees whether clicks beside the tree reach it, and whether
// the compositor shows what lies behind the tree afresh once that changed.
//   pinorra_backdrop FIRST SECOND   (colours as #rrggbb)
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t Changed = 0;

void OnSignal(int) {
  Changed = 1;
}

class Backdrop : public QWidget {
 public:
  explicit Backdrop(QColor colour) : Colour(colour) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle("Backdrop");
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pinorra_backdrop FIRST SECOND\n");
    return 2;
  }
  Backdrop backdrop{QColor(argv[1])};
  const QColor second(argv[2]);
  std::signal(SIGUSR1, OnSignal);
  // The signal only sets a flag; the event loop looks at it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Changed) backdrop.SetColour(second);
  });
  poll.start(50);
  backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
  backdrop.show();
  return QApplication::exec();
}
