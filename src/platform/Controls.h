#pragma once

#include <functional>
#include <memory>
#include <string>

#include "raster/Colour.h"
#include "raster/Surface.h"

namespace Pinorra {

// A control on a window: a name, a box in twips of its window and a visibility. The
// platform mirrors each change onto the screen in Sync.
class Control {
 public:
  explicit Control(std::string name) : Name(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string Name;

  // Timers have no visibility; asking them to hide is refused.
  virtual bool HasVisibility() const { return true; }
  bool Visible() const { return IsVisible; }
  bool SetVisible(bool visible);

  float Left() const { return BoxLeft; }
  float Top() const { return BoxTop; }
  float Width() const { return BoxWidth; }
  float Height() const { return BoxHeight; }
  void SetLeft(float twips);
  void SetTop(float twips);
  virtual void SetWidth(float twips);
  virtual void SetHeight(float twips);

 protected:
  virtual void Sync() {}

  bool IsVisible = true;
  float BoxLeft = 0;
  float BoxTop = 0;
  float BoxWidth = 0;
  float BoxHeight = 0;
};

// A command button that stands for a named subroutine: never shown, so it has no widget.
class CommandButton : public Control {
 public:
  CommandButton(std::string name, std::string caption)
      : Control(std::move(name)), Caption(std::move(caption)) {
    IsVisible = false;
  }
  const std::string Caption;
};

// A timer: while enabled, OnTimer runs on the event loop about Interval ms after it was
// enabled, re-armed (a new interval) or last ticked.
//
// A tick is never delivered while the same timer's handler is still running, suspended in
// a yield: the tick that falls due then is dropped and the timer runs on. Qt holds a tick
// back inside its own handler only until the handler re-arms the timer (a new interval
// starts it afresh), as the animation does first thing and the snow on every tick; so the
// platform holds it back itself. The start sequence and the animation's shades rely on it.
class Timer : public Control {
 public:
  Timer(std::string name, int intervalMs) : Control(std::move(name)), Ms(intervalMs) {}

  bool HasVisibility() const override { return false; }
  bool Enabled() const { return IsEnabled; }
  void SetEnabled(bool enabled);
  int Interval() const { return Ms; }
  void SetInterval(int ms);

  std::function<void()> OnTimer;

  // For the platform: the tick has come.
  void Tick();

 protected:
  // Start counting Interval from now, or stop when disabled.
  virtual void Rearm() = 0;

 private:
  bool IsEnabled = false;
  bool InTick = false;
  int Ms;
};

struct MouseHandlers {
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void(int button, float x, float y)> OnMouseDown;
};

// A picture box: a twip surface with a persistent image the size of its box.
class PictureBox : public Control, public MouseHandlers {
 public:
  PictureBox(std::string name, double twipsPerPixelX, double twipsPerPixelY, Colour back)
      : Control(std::move(name)), Canvas(twipsPerPixelX, twipsPerPixelY, back) {}
  void SetWidth(float twips) override;
  void SetHeight(float twips) override;
  Surface Canvas;
};

struct LabelStyle {
  Colour ForeColour = 0;
  bool Transparent = true;
  bool CentredAndWrapped = true;
  std::string FontFamily = "Arial";
  double FontPoints = 9;
  bool HandCursor = false;
};

class Label : public Control {
 public:
  Label(std::string name, std::string caption, LabelStyle style)
      : Control(std::move(name)), Style(std::move(style)), Text(std::move(caption)) {}
  const std::string& Caption() const { return Text; }
  void SetCaption(std::string caption);
  const LabelStyle Style;
  std::function<void()> OnClick;

 private:
  std::string Text;
};

// An image that acts as a button; it takes the size of its picture.
class ImageButton : public Control {
 public:
  ImageButton(std::string name, std::string picture, std::string toolTip)
      : Control(std::move(name)), Picture(std::move(picture)), ToolTip(std::move(toolTip)) {}
  const std::string Picture;  // a resource name
  const std::string ToolTip;
  std::function<void()> OnClick;
};

}  // namespace Pinorra
