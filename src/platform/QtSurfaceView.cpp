/*
 * Carries surface changes to the screen and mouse events to the handlers. SurfaceChanged starts
 * one timer, Present turns the tiles changed by then into an update region, and paintEvent copies
 * the region Qt asks for out of the surface's image. Detach cuts the pointers to the surface and
 * the handlers, so a view that outlives them paints nothing and reports no clicks.
 */
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "QtInternal.h"

namespace Pinorra {

namespace {

constexpr int FrameMs = 16;  // changes reach the screen at most this often

}  // namespace

SurfaceView::SurfaceView(QtPlatform& sys, QWidget* parent, Surface* surface, MouseHandlers* mouse)
    : QWidget(parent), Sys(sys), Shown(surface), Mouse(mouse) {
  // Every pixel comes from the surface: nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (Shown) Shown->Listener = this;
}

SurfaceView::~SurfaceView() {
  Detach();
}

void SurfaceView::Detach() {
  if (Shown) Shown->Listener = nullptr;
  Shown = nullptr;
  Mouse = nullptr;
}

void SurfaceView::SurfaceChanged() {
  // Changes at 0, 5 and 12 ms share the one Present at about 16 ms.
  if (PresentPending) return;
  PresentPending = true;
  QTimer::singleShot(FrameMs, this, [this] { Present(); });
}

void SurfaceView::Present() {
  PresentPending = false;
  if (!Shown) return;
  std::vector<Rect> changed = Shown->TakeChanges();
  // A hidden view drops its taken changes here; Qt repaints the widget when it is shown.
  if (changed.empty() || !isVisible()) return;
  std::vector<QRect> rects;
  rects.reserve(changed.size());
  for (const Rect& r : changed)
    rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  update(region);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  if (!Shown) return;
  const Bitmap& image = Shown->Image();
  // The QImage borrows the surface's pixels without copying them, four bytes each and no padding
  // between rows.
  const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                    image.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  for (const QRect& r : event->region())
    painter.drawImage(r.topLeft(), view, r);
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
  if (!Mouse || !Mouse->OnMouseDown) return;
  const int button = event->button() == Qt::LeftButton    ? 1
                     : event->button() == Qt::RightButton ? 2
                                                          : 4;
  const QPointF at = event->position();
  Sys.Handle([this, button, at] {
    Mouse->OnMouseDown(button, static_cast<float>(at.x()), static_cast<float>(at.y()));
  });
}

void SurfaceView::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends press, release, double click, release; without the flag the last release would count
  // as a second click.
  if (SwallowRelease) {
    SwallowRelease = false;
    return;
  }
  if (!Mouse || !Mouse->OnClick || !rect().contains(event->position().toPoint())) return;
  Sys.Handle([this] { Mouse->OnClick(); });
}

void SurfaceView::mouseDoubleClickEvent(QMouseEvent*) {
  SwallowRelease = true;
  if (!Mouse || !Mouse->OnDblClick) return;
  Sys.Handle([this] { Mouse->OnDblClick(); });
}

}  // namespace Pinorra
