/*
 * Joins each of the program's controls to what Qt shows or runs for it: a QTimer for a timer, a
 * SurfaceView for a picture box, a ClickLabel for a label or image button. Sync carries a
 * control's state to its widget, with twips turned into pixels by Place. Clicks and timeouts come
 * back through QtPlatform's Handle, which catches what a handler throws. The parent widget owns
 * the widgets and may delete them before the control goes, so the controls hold them by QPointer.
 */
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

#include "QtControls.h"
#include "SurfaceView.h"
#include "raster/Twips.h"

namespace Pinorra {

namespace {

int Px(float twips, double twipsPerPixel) {
  return TwipsToPixels(twips, twipsPerPixel, Rounding::NearestEven);
}

// Position and size are rounded apart, so a right edge can lie a pixel off: at 15 twips a pixel,
// Left 21 and Width 21 give 1 + 1 = 2, while 42 twips would round to 3.
void Place(QWidget& widget, const Control& control, double tppX, double tppY) {
  widget.setGeometry(Px(control.Left(), tppX), Px(control.Top(), tppY), Px(control.Width(), tppX),
                     Px(control.Height(), tppY));
  // Qt leaves a child added to a window already on the screen hidden until it is told to show.
  widget.setVisible(control.Visible());
}

class QtTimer : public Timer {
 public:
  QtTimer(QtPlatform& sys, const std::string& name, int intervalMs) : Timer(name, intervalMs) {
    // A coarse timer may be off by up to 5% of its interval, which lets Qt wake once for several.
    Clock.setTimerType(Qt::CoarseTimer);
    QObject::connect(&Clock, &QTimer::timeout, [this, &sys] { sys.Handle([this] { Tick(); }); });
  }

 protected:
  void Rearm() override {
    if (Enabled()) {
      // Starting a running QTimer restarts it, so the whole interval counts again from now.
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
    // Called here because a base class constructor cannot reach this class's override.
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
  // OnClick points at the control's own handler, so it must be cut before the control goes if the
  // widget lives on; a later click then does nothing.
  void Detach() override { OnClick = nullptr; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Qt sends the release to the widget that was pressed, wherever the pointer is by then, so
    // dragging off the label cancels the click.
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
    // An unreadable picture gives a null pixmap, and so a button of size 0 by 0.
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    Widget->setPixmap(pixmap);
    Widget->setToolTip(QString::fromStdString(toolTip));
    // The button takes the size of its picture.
    BoxWidth = static_cast<float>(pixmap.width() * tppX);
    BoxHeight = static_cast<float>(pixmap.height() * tppY);
    // Runs after the size is set, as Place reads it: 20 pixels at 15 twips become 300 twips, and
    // 20 pixels again.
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

}  // namespace

// The caller owns the control returned here and by the functions below; the widget belongs to
// parent. A timer has no widget, and stops when it is destroyed.
std::unique_ptr<Timer> NewQtTimer(QtPlatform& sys, const std::string& name, int intervalMs) {
  return std::make_unique<QtTimer>(sys, name, intervalMs);
}

std::unique_ptr<PictureBox> NewQtPictureBox(QtPlatform& sys, QWidget* parent,
                                            const std::string& name, double tppX, double tppY,
                                            Colour back) {
  return std::make_unique<QtPictureBox>(sys, parent, name, tppX, tppY, back);
}

std::unique_ptr<Label> NewQtLabel(QtPlatform& sys, QWidget* parent, const std::string& name,
                                  const std::string& caption, const LabelStyle& style, double tppX,
                                  double tppY) {
  return std::make_unique<QtLabel>(sys, parent, name, caption, style, tppX, tppY);
}

std::unique_ptr<ImageButton> NewQtImageButton(QtPlatform& sys, QWidget* parent,
                                              const std::string& name, const std::string& picture,
                                              const std::string& toolTip, double tppX,
                                              double tppY) {
  return std::make_unique<QtImageButton>(sys, parent, name, picture, toolTip, tppX, tppY);
}

}  // namespace Pinorra
