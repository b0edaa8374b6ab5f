#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"
#include "raster/Region.h"

namespace Pinorra {

struct WindowDesign {
  std::string Title;  // for the window list; no title bar is drawn
  Colour BackColour = DesignBackColour;
  bool OwnSurface = false;  // a persistent twip surface of its own
  float ClientWidth = 0;    // twips
  float ClientHeight = 0;
};

// A top-level window with no border, no title bar and no taskbar entry. It owns its
// controls; the box of each is in twips of the window.
class Window {
 public:
  Window(const WindowDesign& design, double twipsPerPixelX, double twipsPerPixelY);
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Modeless. The first show of a window centres it on the primary screen.
  void Show() { SetVisible(true); }
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void BringToFront() = 0;
  virtual void CentreOnScreen() = 0;

  // Outer size in twips; the window takes the nearest whole pixels, a tie to the even one.
  float Width() const { return OuterWidth; }
  float Height() const { return OuterHeight; }
  void SetWidth(float twips);
  void SetHeight(float twips);
  int PixelWidth() const;
  int PixelHeight() const;

  // Only the region shows and takes the mouse; none: the whole window.
  virtual void SetShape(std::optional<Region> shape) = 0;
  const std::optional<Region>& Shape() const { return CurrentShape; }

  // The window's own surface, when its design has one.
  Surface* FormSurface() { return OwnSurface.get(); }

  virtual PictureBox& AddPictureBox(const std::string& name, Colour back) = 0;
  virtual Timer& AddTimer(const std::string& name, int intervalMs) = 0;
  virtual Label& AddLabel(const std::string& name, const std::string& caption,
                          const LabelStyle& style) = 0;
  virtual ImageButton& AddImageButton(const std::string& name, const std::string& picture,
                                      const std::string& toolTip) = 0;
  CommandButton& AddCommandButton(const std::string& name, const std::string& caption);
  // Every control in the order it was added.
  const std::vector<Control*>& Controls() const { return Order; }

  // Asked when the window system wants the window closed; the close always goes ahead.
  std::function<void()> OnQueryUnload;

  double TwipsPerPixelX() const { return TppX; }
  double TwipsPerPixelY() const { return TppY; }

 protected:
  virtual void SyncSize() = 0;
  template <class T>
  T& Adopt(std::unique_ptr<T> control) {
    T& ref = *control;
    Order.push_back(control.get());
    Owned.push_back(std::move(control));
    return ref;
  }

  const WindowDesign Design;
  double TppX;
  double TppY;
  float OuterWidth;
  float OuterHeight;
  std::optional<Region> CurrentShape;
  std::unique_ptr<Surface> OwnSurface;

 private:
  std::vector<std::unique_ptr<Control>> Owned;
  std::vector<Control*> Order;
};

}  // namespace Pinorra
