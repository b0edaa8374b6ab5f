// A window of one colour on a layer surface of the program's own, through the program's
// layer side, that grows on its first press: a test sees the surface, its picture and its
// clicks follow a size that changes while it is shown, which the program's own windows,
// sized before they show, never ask. It says on standard error where it was pressed.
//   pinorra_layer_resize
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdio>

#include "platform/qt/wayland/LayerShell.h"
#include "platform/qt/wayland/LayerWindow.h"

namespace {

constexpr int SmallWidth = 200, SmallHeight = 100;  // before the first press
constexpr int LargeWidth = 400, LargeHeight = 300;  // after it
const QColor Colour(250, 200, 0);                   // what a test looks for on the screen

class Growing : public QWidget {
 public:
  Growing() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(SmallWidth, SmallHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Colour); }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    std::fprintf(stderr, "press %d %d\n", at.x(), at.y());
    if (width() != LargeWidth) setFixedSize(LargeWidth, LargeHeight);
  }
  // A second press soon after the first is one press, not two.
  void mouseDoubleClickEvent(QMouseEvent*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Pinorra::LayerShell* shell = Pinorra::LayerShell::Get();
  if (!shell) {
    std::fprintf(stderr, "pinorra_layer_resize: the compositor offers no layer shell\n");
    return 2;
  }
  Growing window;
  // Owned by the window.
  auto* side = new Pinorra::LayerWindow(window, *shell, Pinorra::LayerSurface::Layer::Bottom);
  window.show();
  side->SetVisible(true);
  return app.exec();
}
