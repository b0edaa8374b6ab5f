#include <QCloseEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <algorithm>

#include "QtControls.h"
#include "ScreenFollower.h"
#include "SurfaceView.h"
#include "platform/qt/start/PlatformChoice.h"
#include "platform/qt/wayland/LayerSide.h"
#include "platform/qt/wayland/PlasmaSurface.h"
#include "platform/qt/wayland/WaylandHide.h"
#include "platform/qt/wayland/WindowSide.h"
#include "platform/qt/x11/X11Compositor.h"
#include "platform/qt/x11/X11Shape.h"
#include "platform/qt/x11/X11Show.h"

namespace Pinorra {

namespace {

class FormWidget : public SurfaceView {
 public:
  // No click on a window's own surface is handled: its controls take theirs.
  FormWidget(QtPlatform& sys, Surface* surface, std::function<void()>* onClose)
      : SurfaceView(sys, nullptr, surface, nullptr), OnClose(onClose) {}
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
        Widget(new FormWidget(sys, OwnSurface.get(), &OnQueryUnload)) {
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
    if (Sys.OnWayland() && LayerSurfacesChosen()) Layer = LayerSideOf(*Widget, design.OwnSurface);
    Sys.Enlist(Widget);
    // A window that was shown stays on the screen when the screen shrinks or goes.
    Screens = std::make_unique<ScreenFollower>([this] {
      if (EverShown) CentreOnScreen();
    });
  }

  ~QtWindow() override {
    // Qt may still be inside one of this window's events: hide it now, cut its widgets'
    // pointers into us, and let Qt delete it when it is done.
    Sys.Delist(Widget);
    Hide();
    if (Layer) Layer->SetVisible(false);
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
      Hide();
    if (Layer) Layer->SetVisible(visible);
    if (mapping) AfterX11Map(*Widget, Placed);
    if (mapping && Sys.OnWayland() && !Layer) PlaceOffTaskLists(*Widget, Placed);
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
    // In 64 bits: a screen or window absurdly scaled must not wrap the sums round.
    const auto centred = [](long long at, long long room, long long size) {
      return static_cast<int>(std::clamp(at + (room - size) / 2, -(1LL << 30), 1LL << 30));
    };
    Placed = QPoint(centred(area.x(), area.width(), PixelWidth()),
                    centred(area.y(), area.height(), PixelHeight()));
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
    if (Layer) {
      Layer->SetShape(region);
    } else if (Sys.OnX11()) {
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
  void Hide() {
    // A window on a layer surface of our own has no surface of Qt's to wait for.
    if (Layer)
      Widget->hide();
    else
      HideWhenNoFrameIsAwaited(*Widget);
  }

  QtPlatform& Sys;
  FormWidget* Widget;
  bool EverShown = false;
  std::unique_ptr<ScreenFollower> Screens;
  QPoint Placed;                // where it was put: a shown Wayland window forgets its own place
  WindowSide* Layer = nullptr;  // the layer surface it stands on, where it stands on one
};

}  // namespace

std::unique_ptr<Window> QtPlatform::NewWindow(const WindowDesign& design) {
  return std::make_unique<QtWindow>(*this, design);
}

}  // namespace Pinorra
