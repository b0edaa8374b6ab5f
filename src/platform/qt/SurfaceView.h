#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "Detachable.h"
#include "QtPlatform.h"
#include "raster/ShapeSpans.h"

namespace Pinorra {

// Shows a surface and passes its mouse events on; puts changes on the screen at most once a
// display frame, and only the changed parts.
class X11Presenter;

class SurfaceView : public QWidget, public SurfaceListener, public Detachable {
 public:
  SurfaceView(QtPlatform& sys, QWidget* parent, Surface* surface, MouseHandlers* mouse);
  ~SurfaceView() override;
  void SurfaceChanged() override;
  void ImageWanted() override;
  void Detach() override;

  // Of a top-level view: the window's shape in its own pixels; empty when it has none.
  void SetShape(const QRegion& shape);
  // Of a top-level view: takes the mask once the whole window has been painted without one.
  // Qt repaints a masked window inside its mask only, so what a see-through window showed
  // outside a new shape would otherwise stay on the screen.
  void MaskAfterAWholePaint(const QRegion& mask);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  QtPlatform& Sys;

 private:
  void Present();
  // Of a view on X that nothing of Qt's paints over: puts changes on the screen itself.
  X11Presenter* DirectPresenter();
  // Takes the picture back out of the direct presenter's memory, then lets it go.
  void DropDirect();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void TakePendingMask();

  // The top-level view of this one's window when that window has a shape; else none.
  const SurfaceView* ShapedWindow() const;
  // Columns [first, end) of this view, at offset in the shaped window, that the window's
  // shape touches on rows top to bottom of this view.
  std::pair<int, int> ShapeColumns(const SurfaceView& shaped, QPoint offset, int top,
                                   int bottom) const;

  Surface* Shown;
  MouseHandlers* Mouse;
  QRegion ShapeRegion;
  ShapeSpans ShapeBySpans;       // the same, row by row
  unsigned ShapeVersion = 0;     // of a top-level view: its shapes so far
  unsigned ShapeVersionPut = 0;  // the window's shape of the last see-through put
  bool Shaped = false;
  QRegion PendingMask;
  bool MaskPending = false;
  QTimer PresentClock;           // single shot: the next present
  bool PresentWhenIdle = false;  // or sooner, when the event loop is about to wait
  std::chrono::steady_clock::time_point LastPresent;
  std::unique_ptr<X11Presenter> Direct;
  bool NoDirect = false;
  bool ExposeWatched = false;
  bool SwallowRelease = false;  // the release that ends a double click is no click
};

}  // namespace Pinorra
