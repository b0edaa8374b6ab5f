#pragma once

// Qt lives here and in the files that include this one, nowhere else in the program.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "OneCopy.h"
#include "QtPlatform.h"

namespace Pinorra {

class QtPlatform : public QtPlatformApi {
 public:
  QtPlatform(int& argc, char** argv, std::string program);
  ~QtPlatform() override;

  std::unique_ptr<Window> NewWindow(const WindowDesign& design) override;
  void DoEvents() override;
  void DoEventsWhileDrawing() override;
  [[noreturn]] void End() override;
  void Randomize() override;
  float Rnd() override;
  double TimeOfDay() override;
  long long UptimeMs() override;
  double TwipsPerPixelX() const override { return TppX; }
  double TwipsPerPixelY() const override { return TppY; }
  bool PrevInstance() override;
  bool OpenUrl(const std::string& url) override;
  void Start(const std::function<void()>& main) override;
  int Run() override;

  // Runs an event handler from Qt. An error no handler caught is reported and ends the
  // program, since nothing can be trusted after it.
  template <class F>
  void Handle(F&& handler) {
    try {
      Dispatch(std::forward<F>(handler));
    } catch (const std::exception& e) {
      Fail(e.what());
    } catch (...) {
      Fail("unknown error");
    }
  }
  // Prints why, in one line, and ends the program with status 1.
  [[noreturn]] void EndWithError(const std::string& why);
  // Sends what Qt has queued for the X server now, rather than when the loop next idles.
  void Flush();
  bool OnX11() const { return X11; }
  bool OnWayland() const { return Wayland; }

 protected:
  void BuryLater() override;

 private:
  [[noreturn]] void Fail(const char* what);

  std::unique_ptr<QApplication> App;
  std::string Program;
  SessionEnvironment Session;
  double TppX = 15;
  double TppY = 15;
  bool X11 = false;
  bool Wayland = false;
  long DrawingYields = 0;
  std::chrono::steady_clock::time_point LastPump;
  std::chrono::steady_clock::time_point Started;
  std::mt19937 Generator{1};
  SingleInstanceLock Lock;
  bool LockTried = false;
  bool AnotherCopy = false;
};

// A widget of ours that points into the program's objects. A window that is unloaded
// cuts these pointers before its widgets are deleted later, when Qt is done with them.
class Detachable {
 public:
  virtual ~Detachable() = default;
  virtual void Detach() = 0;
};

// Shows a surface and passes its mouse events on; puts changes on the screen at most once a
// display frame, and only the changed parts.
class X11Presenter;

class SurfaceView : public QWidget, public SurfaceListener, public Detachable {
 public:
  SurfaceView(QtPlatform& sys, QWidget* parent, Surface* surface, MouseHandlers* mouse);
  ~SurfaceView() override;
  void SurfaceChanged() override;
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
  // Of a shaped top-level view: the shape's first and past-last column on each row.
  std::vector<std::pair<int, int>> ShapeRows;
  QRegion ShapeRegion;
  bool Shaped = false;
  QRegion PendingMask;
  bool MaskPending = false;
  QTimer PresentClock;  // single shot: the next present
  std::chrono::steady_clock::time_point LastPresent;
  std::unique_ptr<X11Presenter> Direct;
  bool NoDirect = false;
  bool ExposeWatched = false;
  bool SwallowRelease = false;  // the release that ends a double click is no click
};

// The controls of a Qt window, each a widget on parent.
std::unique_ptr<Timer> NewQtTimer(QtPlatform& sys, const std::string& name, int intervalMs);
std::unique_ptr<PictureBox> NewQtPictureBox(QtPlatform& sys, QWidget* parent,
                                            const std::string& name, double tppX, double tppY,
                                            Colour back);
std::unique_ptr<Label> NewQtLabel(QtPlatform& sys, QWidget* parent, const std::string& name,
                                  const std::string& caption, const LabelStyle& style, double tppX,
                                  double tppY);
std::unique_ptr<ImageButton> NewQtImageButton(QtPlatform& sys, QWidget* parent,
                                              const std::string& name, const std::string& picture,
                                              const std::string& toolTip, double tppX, double tppY);

}  // namespace Pinorra
