#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QtInternal.h"

namespace Pinorra {

namespace {

int Px(float twips, double twipsPerPixel) {
  return static_cast<int>(std::lround(twips / twipsPerPixel));
}

void Place(QWidget& widget, const Control& control, double tppX, double tppY) {
  widget.setGeometry(Px(control.Left(), tppX), Px(control.Top(), tppY), Px(control.Width(), tppX),
                     Px(control.Height(), tppY));
  widget.setVisible(control.Visible());
}

// Asks the window manager, before the window is first mapped, to keep it off the taskbar
// and the pager; Qt keeps state atoms it did not set itself when it maps the window.
void SkipTaskbarAndPager(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return value;
  };
  const xcb_atom_t state = atom("_NET_WM_STATE");
  const xcb_atom_t wanted[2] = {atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                atom("_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget.winId()), state,
                      XCB_ATOM_ATOM, 32, 2, wanted);
}

// Cuts the X window to the shape directly. A mask given to Qt would also clip every repaint
// to it, and each of the hundreds of pieces of a changed area would then reach the X server
// as a request of its own, each one clipped again to the whole shape.
void ShapeX11Window(QWidget& widget, const QRegion& shape) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  if (shape.isEmpty()) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    return;
  }
  // The X server counts native pixels; Qt's scale factor, if any, stands between.
  const qreal ratio = widget.devicePixelRatioF();
  auto native = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(static_cast<std::size_t>(shape.rectCount()));
  for (const QRect& r : shape) {
    const int left = native(r.left()), top = native(r.top());
    rects.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top),
                     static_cast<uint16_t>(native(r.left() + r.width()) - left),
                     static_cast<uint16_t>(native(r.top() + r.height()) - top)});
  }
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                       window, 0, 0, static_cast<uint32_t>(rects.size()), rects.data());
}

class FormWidget : public SurfaceView {
 public:
  FormWidget(QtPlatform& sys, Surface* surface, MouseHandlers* mouse,
             std::function<void()>* onClose)
      : SurfaceView(sys, nullptr, surface, mouse), OnClose(onClose) {}
  void Detach() override {
    SurfaceView::Detach();
    OnClose = nullptr;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window stays up to Qt; the program decides, and unloads it if it goes.
    event->ignore();
    if (OnClose && *OnClose) Sys.Handle([this] { (*OnClose)(); });
  }

 private:
  std::function<void()>* OnClose;
};

class QtTimer : public Timer {
 public:
  QtTimer(QtPlatform& sys, const std::string& name, int intervalMs) : Timer(name, intervalMs) {
    Clock.setTimerType(Qt::CoarseTimer);
    QObject::connect(&Clock, &QTimer::timeout, [this, &sys] { sys.Handle([this] { Tick(); }); });
  }

 protected:
  void Rearm() override {
    if (Enabled()) {
      Clock.start(Interval());
    } else {
      Clock.stop();
    }
  }

 private:
  QTimer Clock;
};

class QtPictureBox : public PictureBox {
 public:
  QtPictureBox(QtPlatform& sys, QWidget* parent, const std::string& name, double tppX, double tppY,
               Colour back)
      : PictureBox(name, tppX, tppY, back),
        View(new SurfaceView(sys, parent, &Canvas, this)),
        TppX(tppX),
        TppY(tppY) {
    Sync();
  }

 protected:
  void Sync() override {
    if (View) Place(*View, *this, TppX, TppY);
  }

 private:
  QPointer<SurfaceView> View;
  double TppX, TppY;
};

// A label or an image button: a QLabel that reports a click.
class ClickLabel : public QLabel, public Detachable {
 public:
  ClickLabel(QtPlatform& sys, QWidget* parent, std::function<void()>* onClick)
      : QLabel(parent), Sys(sys), OnClick(onClick) {}
  void Detach() override { OnClick = nullptr; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (OnClick && *OnClick) Sys.Handle([this] { (*OnClick)(); });
  }

 private:
  QtPlatform& Sys;
  std::function<void()>* OnClick;
};

class QtLabel : public Label {
 public:
  QtLabel(QtPlatform& sys, QWidget* parent, const std::string& name, const std::string& caption,
          const LabelStyle& style, double tppX, double tppY)
      : Label(name, caption, style),
        Widget(new ClickLabel(sys, parent, &OnClick)),
        TppX(tppX),
        TppY(tppY) {
    QPalette palette = Widget->palette();
    palette.setColor(
        QPalette::WindowText,
        QColor(RedOf(style.ForeColour), GreenOf(style.ForeColour), BlueOf(style.ForeColour)));
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(!style.Transparent);
    QFont font(QString::fromStdString(style.FontFamily));
    font.setPointSizeF(style.FontPoints);
    Widget->setFont(font);
    if (style.CentredAndWrapped) {
      Widget->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      Widget->setWordWrap(true);
    }
    if (style.HandCursor) Widget->setCursor(Qt::PointingHandCursor);
    Sync();
  }

 protected:
  void Sync() override {
    if (!Widget) return;
    Widget->setText(QString::fromStdString(Caption()));
    Place(*Widget, *this, TppX, TppY);
  }

 private:
  QPointer<ClickLabel> Widget;
  double TppX, TppY;
};

class QtImageButton : public ImageButton {
 public:
  QtImageButton(QtPlatform& sys, QWidget* parent, const std::string& name,
                const std::string& picture, const std::string& toolTip, double tppX, double tppY)
      : ImageButton(name, picture, toolTip),
        Widget(new ClickLabel(sys, parent, &OnClick)),
        TppX(tppX),
        TppY(tppY) {
    // Read as the PNG it is: guessing, Qt would load every image plugin it has to ask them.
    QImageReader reader(QString(":/pinorra/%1.png").arg(QString::fromStdString(picture)), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    Widget->setPixmap(pixmap);
    Widget->setToolTip(QString::fromStdString(toolTip));
    // The button takes the size of its picture.
    BoxWidth = static_cast<float>(pixmap.width() * tppX);
    BoxHeight = static_cast<float>(pixmap.height() * tppY);
    Sync();
  }

 protected:
  void Sync() override {
    if (Widget) Place(*Widget, *this, TppX, TppY);
  }

 private:
  QPointer<ClickLabel> Widget;
  double TppX, TppY;
};

class QtWindow : public Window {
 public:
  QtWindow(QtPlatform& sys, const WindowDesign& design)
      : Window(design, sys.TwipsPerPixelX(), sys.TwipsPerPixelY()),
        Sys(sys),
        Widget(new FormWidget(sys, OwnSurface.get(), &Mouse, &OnQueryUnload)) {
    Widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // A Wayland compositor cuts no window to a shape: there the window is see-through and
    // paints its shape only; the mask is its input region.
    if (Sys.OnWayland()) Widget->setAttribute(Qt::WA_TranslucentBackground);
    Widget->setWindowTitle(QString::fromStdString(design.Title));
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(design.BackColour), GreenOf(design.BackColour),
                                              BlueOf(design.BackColour)));
    Widget->setPalette(palette);
    SyncSize();
  }

  ~QtWindow() override {
    // Qt may still be inside one of this window's events: hide it now, cut its widgets'
    // pointers into us, and let Qt delete it when it is done.
    Widget->hide();
    for (QObject* child : Widget->findChildren<QObject*>())
      if (auto* d = dynamic_cast<Detachable*>(child)) d->Detach();
    Widget->Detach();
    Widget->deleteLater();
    Sys.Flush();
  }

  void SetVisible(bool visible) override {
    if (visible && !EverShown) {
      EverShown = true;
      if (Sys.OnX11()) {
        Widget->winId();
        SkipTaskbarAndPager(*Widget);
      }
      CentreOnScreen();
    }
    Widget->setVisible(visible);
    Sys.Flush();
  }
  bool Visible() const override { return Widget->isVisible(); }
  void BringToFront() override {
    Widget->raise();
    Widget->activateWindow();
    Sys.Flush();
  }
  void CentreOnScreen() override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    Widget->move(area.x() + (area.width() - PixelWidth()) / 2,
                 area.y() + (area.height() - PixelHeight()) / 2);
  }
  void SetShape(std::optional<Region> shape) override {
    CurrentShape = std::move(shape);
    QRegion region;
    if (CurrentShape) {
      std::vector<QRect> rects;
      rects.reserve(CurrentShape->Rectangles().size());
      for (const Rect& r : CurrentShape->Rectangles())
        rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
      region.setRects(rects.data(), static_cast<int>(rects.size()));
    }
    Widget->SetShape(region);
    if (Sys.OnX11())
      ShapeX11Window(*Widget, region);
    else if (Widget->testAttribute(Qt::WA_TranslucentBackground))
      Widget->MaskAfterAWholePaint(region);
    else if (region.isEmpty())
      Widget->clearMask();
    else
      Widget->setMask(region);
    Sys.Flush();
  }

  PictureBox& AddPictureBox(const std::string& name, Colour back) override {
    return Adopt(std::make_unique<QtPictureBox>(Sys, Widget, name, TppX, TppY, back));
  }
  Timer& AddTimer(const std::string& name, int intervalMs) override {
    return Adopt(std::make_unique<QtTimer>(Sys, name, intervalMs));
  }
  Label& AddLabel(const std::string& name, const std::string& caption,
                  const LabelStyle& style) override {
    return Adopt(std::make_unique<QtLabel>(Sys, Widget, name, caption, style, TppX, TppY));
  }
  ImageButton& AddImageButton(const std::string& name, const std::string& picture,
                              const std::string& toolTip) override {
    return Adopt(std::make_unique<QtImageButton>(Sys, Widget, name, picture, toolTip, TppX, TppY));
  }

 protected:
  void SyncSize() override { Widget->setFixedSize(PixelWidth(), PixelHeight()); }

 private:
  QtPlatform& Sys;
  FormWidget* Widget;
  bool EverShown = false;
};

}  // namespace

std::unique_ptr<Window> QtPlatform::NewWindow(const WindowDesign& design) {
  return std::make_unique<QtWindow>(*this, design);
}

}  // namespace Pinorra
