#pragma once

#include <QObject>
#include <QRegion>
#include <QWidget>

// What stands a top-level widget on the screen where Qt does not: a window system's own
// surface that the window asks to show, hide, shape and present. Owned by the widget, as
// a child of it.
namespace Pinorra {

class WindowSide {
 public:
  virtual ~WindowSide() = default;
  virtual void SetVisible(bool visible) = 0;
  // Clicks go to the shape only; nothing shows outside it. Empty: the whole box.
  virtual void SetShape(const QRegion& shape) = 0;
  // The widget's pixels in the area changed, in its own pixels.
  virtual void Damage(const QRegion& area) = 0;

  // The side of the widget's window; none where Qt puts it on the screen.
  static WindowSide* Of(const QWidget& window) {
    for (QObject* child : window.children())
      if (auto* side = dynamic_cast<WindowSide*>(child)) return side;
    return nullptr;
  }
};

}  // namespace Pinorra
