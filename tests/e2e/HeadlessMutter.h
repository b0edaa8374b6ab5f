#pragma once

// GNOME's compositor headless, bare (mutter) or with its shell (gnome-shell), on a virtual
// monitor of 1280 × 1024. Its screen is read through its ScreenCast interface, a PipeWire
// stream, and it takes input through its RemoteDesktop interface, both over D-Bus.

#include <memory>

#include "WaylandDesktop.h"

namespace Pinorra::Wayland {

class HeadlessMutter : public Desktop {
 public:
  enum class Shell { None, Gnome };
  explicit HeadlessMutter(Shell shell);
  ~HeadlessMutter() override;

  QImage Screenshot() override;
  bool CanClick() const override { return true; }
  void MovePointer(int x, int y) override;
  void Click(int x, int y) override;
  // The shell's own list, the one its top bar, overview, dash and window switcher show;
  // bare mutter keeps none.
  std::optional<std::vector<std::string>> ListedWindows() override;

 private:
  struct Remote;  // the D-Bus side
  // Brings the compositor up; why it could not, else "".
  std::string Begin();

  Shell Kind;
  std::unique_ptr<X11::Process> Compositor;
  std::unique_ptr<Remote> Screen;
};

}  // namespace Pinorra::Wayland
