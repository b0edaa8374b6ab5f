#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "LayerPointer.h"
#include "LayerSurface.h"
#include "WindowSide.h"

// A top-level widget shown on a layer surface of the program's own. Qt keeps the widget as
// it keeps any (shown to it, never put on the screen: Qt::WA_DontShowOnScreen), so that its
// children paint, lay out and take events as ever; the surface shows what the widget
// renders, and its presses go to the child under the pointer.
namespace Pinorra {

class LayerShell;

class LayerWindow : public QObject, public WindowSide, public PointerTarget {
 public:
  // Of a top-level widget, owned by it; the widget is not to be put on the screen by Qt.
  LayerWindow(QWidget& widget, LayerShell& shell, LayerSurface::Layer layer);
  ~LayerWindow() override;
  void SetVisible(bool visible) override;
  void SetShape(const QRegion& shape) override;
  // The changes go with the next frame the compositor asks for.
  void Damage(const QRegion& area) override;

  void PointerButton(QPointF at, bool pressed) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The compositor took the surface away, as its output went: a new one stands on an
  // output that remains, centred there, the widget and its state as they were.
  void Reopen();
  // A picture of the widget's size and scale, all of it to draw.
  void FreshContent();
  // The widget's size changed while shown: the surface takes it, with a whole new picture.
  void Resized();
  // A picture of the widget's size at its output's scale, all of it to draw, where the
  // picture has another; the surface takes them with it.
  void Refit();
  // Puts what changed on the surface, if the compositor awaits a picture, at the size and
  // scale the window has now.
  void Draw();
  // Buffer pixels to each of the surface's.
  int Scale() const;
  void Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons);

  QWidget& Widget;
  LayerShell& Shell;
  LayerSurface::Layer On;
  std::unique_ptr<LayerSurface> Surface;
  QImage Content;   // what the surface shows, kept whole: a buffer takes a copy of it
  QRegion Pending;  // changed since the last picture, in the widget's pixels
  QRegion Shape;
  QPointer<QWidget> Pressed;  // the press's widget: its release goes there too
  QElapsedTimer SincePress;
  QPointer<QWidget> LastPressed;
  bool ResizeQueued = false;
  bool ReopenQueued = false;
  bool Wanted = false;  // shown by the program, with a surface or waiting for an output
};

}  // namespace Pinorra
