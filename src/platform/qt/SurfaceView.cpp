#include <QAbstractEventDispatcher>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstring>

#include "SurfaceView.h"
#include "platform/qt/wayland/WindowSide.h"
#include "platform/qt/x11/X11Present.h"

namespace Pinorra {

namespace {

// Changes reach the screen at most once a frame of the display, so that changes close
// together share one trip, and every change that stands for a frame is shown.
constexpr double FallbackRefreshHz = 60;  // where the screen gives no rate

std::chrono::nanoseconds FrameOf(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  const double hz =
      screen && screen->refreshRate() >= 1 ? screen->refreshRate() : FallbackRefreshHz;
  return std::chrono::nanoseconds(static_cast<long long>(1e9 / hz));
}

}  // namespace

SurfaceView::SurfaceView(QtPlatform& sys, QWidget* parent, Surface* surface, MouseHandlers* mouse)
    : QWidget(parent), Sys(sys), Shown(surface), Mouse(mouse) {
  // Every pixel comes from the surface: nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (Shown) Shown->Listener = this;
  PresentClock.setSingleShot(true);
  PresentClock.setTimerType(Qt::PreciseTimer);
  connect(&PresentClock, &QTimer::timeout, this, [this] { Present(); });
  // The event loop is about to wait: whatever handler drew has returned.
  if (auto* loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (PresentWhenIdle) Present();
    });
}

SurfaceView::~SurfaceView() {
  Detach();
}

void SurfaceView::Detach() {
  if (Shown) Shown->Listener = nullptr;
  DropDirect();
  Shown = nullptr;
  Mouse = nullptr;
}

void SurfaceView::DropDirect() {
  if (Shown && Direct && Shown->ImageIn(Direct->PictureMemory())) Shown->MoveImageBack();
  Direct.reset();
}

void SurfaceView::SurfaceChanged() {
  if (PresentClock.isActive()) return;
  // A change a frame after the last present or later goes out once the handler that made
  // it is done and the event loop falls idle, with all the handler draws after it: a picture
  // that stands for less than a frame inside one handler need not reach the screen, and its
  // put would cost a trip and a wait (an animation tick presented each of its passes, and
  // waited on the server for the first before drawing the second). A handler that draws for
  // longer, yielding, shows its picture a frame on. A change sooner goes out a frame after
  // the last present, in whole milliseconds rounded down, so never late. Over bench/steady.sh
  // (four interleaved pairs), the program and the X server take 0.30 % of a core instead of
  // 0.39, and with picom 0.85 instead of 1.06.
  const auto frame = FrameOf(*this);
  const auto wait = LastPresent + frame - std::chrono::steady_clock::now();
  PresentWhenIdle = wait <= std::chrono::nanoseconds(0);
  PresentClock.start(
      std::chrono::duration_cast<std::chrono::milliseconds>(PresentWhenIdle ? frame : wait));
}

void SurfaceView::ImageWanted() {
  if (Direct) Direct->WaitUntilRead();
}

void SurfaceView::SetShape(const QRegion& shape) {
  Shaped = !shape.isEmpty();
  ShapeRegion = shape;
  std::vector<Rect> banded;
  for (const QRect& r : shape)
    banded.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  ShapeBySpans = ShapeSpans::Of(banded);
  ++ShapeVersion;
}

void SurfaceView::MaskAfterAWholePaint(const QRegion& mask) {
  PendingMask = mask;
  MaskPending = true;
  clearMask();
  update();
}

void SurfaceView::TakePendingMask() {
  // A newer shape waits for its own whole paint; no shape keeps the mask cleared.
  if (!MaskPending && !PendingMask.isEmpty()) setMask(PendingMask);
}

const SurfaceView* SurfaceView::ShapedWindow() const {
  const auto* top = dynamic_cast<const SurfaceView*>(window());
  return top && top->Shaped ? top : nullptr;
}

std::pair<int, int> SurfaceView::ShapeColumns(const SurfaceView& shaped, QPoint at, int top,
                                              int bottom) const {
  const ShapeSpans& rows = shaped.ShapeBySpans;
  int first = INT_MAX, end = INT_MIN;
  for (int y = std::max(top + at.y(), 0); y <= bottom + at.y() && y < rows.Rows(); ++y) {
    const auto [from, to] = rows.Hull(y);
    if (from == to) continue;
    first = std::min(first, from - at.x());
    end = std::max(end, to - at.x());
  }
  return {first, end};
}

void SurfaceView::Present() {
  PresentWhenIdle = false;
  PresentClock.stop();
  if (!Shown) return;
  std::vector<Rect> changed = Shown->TakeChanges();
  if (changed.empty() || !isVisible()) return;
  // Each changed box cut to the columns the shape reaches over its rows: what lies outside
  // the shape is never seen.
  const SurfaceView* shaped = ShapedWindow();
  const QPoint at = mapTo(window(), QPoint(0, 0));
  std::vector<QRect> rects;
  for (const Rect& r : changed) {
    const auto [first, end] =
        shaped ? ShapeColumns(*shaped, at, r.Top, r.Bottom - 1) : std::pair(INT_MIN, INT_MAX);
    const int left = std::max(r.Left, first), right = std::min(r.Right, end);
    if (left < right) rects.emplace_back(left, r.Top, right - left, r.Height());
  }
  if (rects.empty()) return;
  LastPresent = std::chrono::steady_clock::now();
  if (WindowSide* side = WindowSide::Of(*window())) {
    QRegion area;
    area.setRects(rects.data(), static_cast<int>(rects.size()));
    side->Damage(area.translated(at));
    return;
  }
  X11Presenter* direct = DirectPresenter();
  if (direct && !direct->SeesThrough()) {
    direct->Put(Shown->Image(), rects, at);
    if (Shown->ImageIn(direct->PictureMemory())) Shown->HoldImage();
    return;
  }
  // Each rectangle is put apart, and the X server clips each put to every box of the shape
  // it crosses: one band a tile row, from its first box to its last, costs it less than
  // many small ones, and a compositor less than one put over them all. Under picom, put by the
  // program, they cost it a third less than painted by Qt, and the program, the X server and picom
  // together an eighth less (bench/steady.sh with STEADY_COMPOSITOR=picom, medians of six: 0.33
  // against 0.50 % of a core; 1.18 against 1.35).
  std::vector<QRect> bands;
  for (const QRect& r : rects) {
    const int top = r.top() & ~(DirtyArea::TileSize - 1);
    const QRect band(r.left(), top, r.width(),
                     std::min(top + DirtyArea::TileSize, Shown->Image().Height()) - top);
    if (!bands.empty() && bands.back().top() == band.top())
      bands.back() |= band;
    else
      bands.push_back(band);
  }
  if (direct) {
    const auto* top = dynamic_cast<const SurfaceView*>(window());
    if (top && top->ShapeVersion != ShapeVersionPut) {
      direct->ShapeChanged();
      ShapeVersionPut = top->ShapeVersion;
    }
    direct->Put(Shown->Image(), bands, at, shaped ? &shaped->ShapeBySpans : nullptr);
    return;
  }
  QRegion region;
  region.setRects(bands.data(), static_cast<int>(bands.size()));
  // Painted and sent now, from the picture as it stands: a present posted for later could
  // catch a canvas that has moved on outside the region it was given.
  repaint(region);
}

X11Presenter* SurfaceView::DirectPresenter() {
  // Qt scales by whole device pixels a side, or samples in between; only the first is a
  // block of pixels a put can copy.
  const qreal ratio = devicePixelRatioF();
  const int scale = static_cast<int>(ratio);
  if (!Sys.OnX11() || ratio != scale || scale < 1) return nullptr;
  // Qt paints the other widgets of the window, and would paint over what came past it.
  for (const QWidget* other : window()->findChildren<QWidget*>())
    if (other != this && other->isVisible()) return nullptr;
  if (NoDirect) return nullptr;
  const Bitmap& image = Shown->Image();
  if (!Direct || !Direct->Fits(image, scale)) {
    DropDirect();
    Direct = X11Presenter::For(*window(), image.Width(), image.Height(), scale);
    // A server that shares no memory with us will not start to: Qt presents from then on.
    NoDirect = !Direct;
    if (!Direct) return nullptr;
  }
  // The picture is drawn where the server reads it: one copy of it fewer. A picture that a
  // resize took out of it comes back once the server has read the last put from there.
  if (std::uint32_t* memory = Direct->PictureMemory(); memory && !Shown->ImageIn(memory)) {
    Direct->WaitUntilRead();
    Shown->MoveImageInto(memory);
  }
  if (!ExposeWatched && window()->windowHandle()) {
    window()->windowHandle()->installEventFilter(this);
    ExposeWatched = true;
  }
  return Direct.get();
}

bool SurfaceView::eventFilter(QObject* watched, QEvent* event) {
  // Qt answers an expose from its backing store, which the direct presents went past: it
  // paints this view afresh from the picture first.
  if (event->type() == QEvent::Expose) update();
  return QWidget::eventFilter(watched, event);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  // The window's first paint after it lost its mask paints all of it, this view included;
  // the mask follows once that paint is through.
  if (auto* top = dynamic_cast<SurfaceView*>(window()); top && top->MaskPending) {
    top->MaskPending = false;
    QMetaObject::invokeMethod(
        top, [top] { top->TakePendingMask(); }, Qt::QueuedConnection);
  }
  if (!Shown) return;
  const Bitmap& image = Shown->Image();
  QRegion region = event->region();
  // A see-through window shows the desktop wherever nothing is painted: only its shape is.
  const SurfaceView* shaped = ShapedWindow();
  if (shaped && window()->testAttribute(Qt::WA_TranslucentBackground))
    region &= shaped->ShapeRegion.translated(-mapTo(window(), QPoint(0, 0)));
  QPainter painter(this);
  // Opaque 32-bit pixels go straight into the image being painted (the window's backing
  // image, or whatever a grab renders into), row by row: a painter would build clip spans
  // for every row of a region of many small rectangles. Under a compositor, where Qt
  // presents, that saves the program a sixth of its work (bench/steady.sh with
  // STEADY_COMPOSITOR=picom, medians of three: 0.50 against 0.58 % of a core).
  auto* target = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
  const QTransform toDevice = painter.deviceTransform();
  if (target && target->devicePixelRatio() == 1.0 && toDevice.type() <= QTransform::TxTranslate &&
      (target->format() == QImage::Format_RGB32 ||
       target->format() == QImage::Format_ARGB32_Premultiplied ||
       target->format() == QImage::Format_ARGB32)) {
    const QPoint offset(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    const QRect bounds = QRect(QPoint(0, 0), target->size()).translated(-offset) &
                         QRect(0, 0, image.Width(), image.Height());
    for (const QRect& area : region) {
      const QRect r = area & bounds;
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(target->scanLine(y + offset.y()) + 4 * (r.left() + offset.x()),
                    image.Row(y) + r.left(), 4 * static_cast<std::size_t>(r.width()));
    }
    return;
  }
  const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                    image.Width() * 4, QImage::Format_RGB32);
  // Where Qt scales the window (a device pixel ratio above 1), a canvas pixel becomes a
  // block of device pixels, sharp: the canvas is laid out for the screen already.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const QRect& r : region)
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
