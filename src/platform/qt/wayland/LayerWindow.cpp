#include "LayerWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <cmath>
#include <cstring>

#include "LayerShell.h"

namespace Pinorra {

LayerWindow::LayerWindow(QWidget& widget, LayerShell& shell, LayerSurface::Layer layer)
    : QObject(&widget), Widget(widget), Shell(shell), On(layer) {
  Widget.setAttribute(Qt::WA_DontShowOnScreen);
  Widget.installEventFilter(this);
}

LayerWindow::~LayerWindow() = default;

int LayerWindow::Scale() const {
  // The output's own, which Qt's primary screen need not share: the one the surface
  // stands on, or else the one it goes to.
  if (const int scale = Surface ? Surface->OutputScale() : 0) return scale;
  if (const int scale = Shell.ScaleOf(Shell.OutputFor())) return scale;
  // A surface's buffer scale is whole: a fractional ratio of Qt's own is drawn at the next
  // whole one down.
  return std::max(1, static_cast<int>(std::floor(Widget.devicePixelRatioF())));
}

void LayerWindow::SetVisible(bool visible) {
  Wanted = visible;
  if (visible == bool(Surface)) return;
  if (!visible) {
    Surface.reset();
    Pressed = nullptr;
    return;
  }
  FreshContent();
  Surface = std::make_unique<LayerSurface>(
      Shell, On, Widget.size(), Scale(), this, [this] { Draw(); },
      [this] {
        // Out of the compositor's events first: the surface goes with them.
        if (ReopenQueued) return;
        ReopenQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { Reopen(); }, Qt::QueuedConnection);
      });
  Surface->SetInputRegion(Shape);
}

void LayerWindow::Reopen() {
  ReopenQueued = false;
  if (!Surface) return;
  // One the compositor closed before it took it was refused, and would be again: it comes
  // back with its next show.
  const bool taken = Surface->Taken();
  Surface.reset();
  Pressed = nullptr;
  if (!taken) return;
  if (Shell.HasOutputs()) {
    SetVisible(true);
    return;
  }
  // With no output left, it stands on the next to come, if it is still to be shown then.
  Shell.AwaitOutput(this, [this] {
    if (Wanted && !Surface) SetVisible(true);
  });
}

void LayerWindow::FreshContent() {
  const int scale = Scale();
  Content = QImage(Widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  Content.setDevicePixelRatio(scale);
  Content.fill(Qt::transparent);
  Pending = QRegion(Widget.rect());
}

bool LayerWindow::eventFilter(QObject* watched, QEvent* event) {
  // After the widget has laid itself out at its new size; several resizes come as one.
  if (watched == &Widget && event->type() == QEvent::Resize && Surface && !ResizeQueued) {
    ResizeQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { Resized(); }, Qt::QueuedConnection);
  }
  return false;
}

void LayerWindow::Resized() {
  ResizeQueued = false;
  // A hidden window takes its size at its next show.
  if (!Surface || Widget.size().isEmpty()) return;
  Draw();
}

void LayerWindow::Refit() {
  const int scale = Scale();
  if (Content.size() == Widget.size() * scale || Widget.size().isEmpty()) return;
  FreshContent();
  Surface->Resize(Widget.size(), scale);
}

void LayerWindow::SetShape(const QRegion& shape) {
  Shape = shape;
  // What lay outside the new shape goes see-through.
  Content.fill(Qt::transparent);
  Pending = QRegion(Widget.rect());
  if (Surface) {
    Surface->SetInputRegion(Shape);
    Draw();
  }
}

void LayerWindow::Damage(const QRegion& area) {
  Pending |= area;
  Draw();
}

void LayerWindow::Draw() {
  if (!Surface || !Surface->Ready() || Content.isNull()) return;
  Refit();
  if (Pending.isEmpty()) return;
  ShmBuffer* buffer = Surface->FreeBuffer();
  if (!buffer) return;
  const QRegion area = Pending & Widget.rect();
  Pending = QRegion();
  // The widget's own paint cuts a see-through window to its shape; nothing behind it is
  // drawn, so what lies outside stays clear.
  Widget.render(&Content, area.boundingRect().topLeft(), area, QWidget::DrawChildren);
  std::memcpy(buffer->Image().bits(), Content.constBits(),
              static_cast<std::size_t>(Content.sizeInBytes()));
  const int scale = Scale();
  QRegion damage;
  for (const QRect& r : area)
    damage |= QRect(r.topLeft() * scale, r.size() * scale);
  Surface->Present(*buffer, damage);
}

void LayerWindow::Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  const QPointF local = target->mapFrom(&Widget, at);
  QMouseEvent event(type, local, at, Widget.mapToGlobal(at), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

void LayerWindow::PointerButton(QPointF at, bool pressed) {
  QWidget* under = Widget.childAt(at.toPoint());
  if (!under) under = &Widget;
  if (pressed) {
    const bool twice =
        LastPressed == under && SincePress.isValid() &&
        SincePress.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    Pressed = under;
    LastPressed = twice ? nullptr : under;
    SincePress.start();
    // As Qt delivers a second press: the press, then the double click.
    Send(under, QEvent::MouseButtonPress, at, Qt::LeftButton);
    if (twice && Pressed) Send(Pressed, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    return;
  }
  QWidget* target = Pressed ? Pressed.data() : under;
  Pressed = nullptr;
  Send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace Pinorra
