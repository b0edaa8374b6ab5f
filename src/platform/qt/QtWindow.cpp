#include <QCloseEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include "QtControls.h"
#include "ScreenFollower.h"
#include "SurfaceView.h"
#include "platform/qt/wayland/PlasmaSurface.h"
#include "platform/qt/wayland/WaylandHide.h"
#include "platform/qt/x11/X11Compositor.h"
#include "platform/qt/x11/X11Shape.h"
#include "platform/qt/x11/X11Show.h"

namespace Pinorra {

namespace {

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

class QtWindow : public Window {
 public:
  QtWindow(QtPlatform& sys, const WindowDesign& design)
      : Window(design, sys.TwipsPerPixelX(), sys.TwipsPerPixelY()),
        Sys(sys),
        Widget(new FormWidget(sys, OwnSurface.get(), &Mouse, &OnQueryUnload)) {
    Widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // A Wayland compositor cuts no window to a shape: there the window is see-through and
    // paints its shape only; the mask is its input region. Under an X compositor, one with
    // 32 bits and alpha is see-through beside its shape too, for a compositor that would
    // take its whole box for opaque, shade it or show it whole; the X shape still cuts it
    // and takes the clicks. Without one, the X server would blend such a window itself.
    if (Sys.OnWayland() || (Sys.OnX11() && X11CompositorRuns()))
      Widget->setAttribute(Qt::WA_TranslucentBackground);
    Widget->setWindowTitle(QString::fromStdString(design.Title));
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(design.BackColour), GreenOf(design.BackColour),
                                              BlueOf(design.BackColour)));
    Widget->setPalette(palette);
    SyncSize();
    // A window that was shown stays on the screen when the screen shrinks or goes.
    Screens = std::make_unique<ScreenFollower>([this] {
      if (EverShown) CentreOnScreen();
    });
  }

  ~QtWindow() override {
    // Qt may still be inside one of this window's events: hide it now, cut its widgets'
    // pointers into us, and let Qt delete it when it is done.
    HideWhenNoFrameIsAwaited(*Widget);
    for (QObject* child : Widget->findChildren<QObject*>())
      if (auto* d = dynamic_cast<Detachable*>(child)) d->Detach();
    Widget->Detach();
    Widget->deleteLater();
    Sys.Flush();
  }

  void SetVisible(bool visible) override {
    const bool mapping = visible && !Widget->isVisible();
    const bool firstShow = mapping && !EverShown;
    if (firstShow) {
      EverShown = true;
      CentreOnScreen();
    }
    if (mapping) BeforeX11Map(*Widget, firstShow, Placed);
    if (visible)
      Widget->setVisible(true);
    else
      HideWhenNoFrameIsAwaited(*Widget);
    if (mapping) AfterX11Map(*Widget, Placed);
    if (mapping && Sys.OnWayland()) PlaceOffTaskLists(*Widget, Placed);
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
    Placed = QPoint(area.x() + (area.width() - PixelWidth()) / 2,
                    area.y() + (area.height() - PixelHeight()) / 2);
    Widget->move(Placed);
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
    if (Sys.OnX11()) {
      ShapeX11Window(*Widget, region);
      // What lay outside the new shape goes see-through.
      if (Widget->testAttribute(Qt::WA_TranslucentBackground)) Widget->update();
    } else if (Widget->testAttribute(Qt::WA_TranslucentBackground)) {
      Widget->MaskAfterAWholePaint(region);
    } else if (region.isEmpty()) {
      Widget->clearMask();
    } else {
      Widget->setMask(region);
    }
    Sys.Flush();
  }

  PictureBox& AddPictureBox(const std::string& name, Colour back) override {
    return Adopt(NewQtPictureBox(Sys, Widget, name, TppX, TppY, back));
  }
  Timer& AddTimer(const std::string& name, int intervalMs) override {
    return Adopt(NewQtTimer(Sys, name, intervalMs));
  }
  Label& AddLabel(const std::string& name, const std::string& caption,
                  const LabelStyle& style) override {
    return Adopt(NewQtLabel(Sys, Widget, name, caption, style, TppX, TppY));
  }
  ImageButton& AddImageButton(const std::string& name, const std::string& picture,
                              const std::string& toolTip) override {
    return Adopt(NewQtImageButton(Sys, Widget, name, picture, toolTip, TppX, TppY));
  }

 protected:
  void SyncSize() override { Widget->setFixedSize(PixelWidth(), PixelHeight()); }

 private:
  QtPlatform& Sys;
  FormWidget* Widget;
  bool EverShown = false;
  std::unique_ptr<ScreenFollower> Screens;
  QPoint Placed;  // where it was put: a shown Wayland window forgets its own place
};

}  // namespace

std::unique_ptr<Window> QtPlatform::NewWindow(const WindowDesign& design) {
  return std::make_unique<QtWindow>(*this, design);
}

}  // namespace Pinorra
