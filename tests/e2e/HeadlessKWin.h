#pragma once

// KDE's compositor on its virtual backend, outputs of 1280 × 1024 side by side, with XWayland. Its
// screen is read with spectacle, input goes through its fake-input protocol, and its window list
// comes from a KWin script over D-Bus. Without its layer shell, the programs started on it see a
// KWin that offers none, through a filter of the test's own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WaylandDesktop.h"

namespace Pinorra::Wayland {

class Filter;

class HeadlessKWin : public Desktop {
 public:
  static constexpr int Width = 1280, Height = 1024;  // each output
  enum class Shells { All, WithoutLayerShell };
  explicit HeadlessKWin(Shells shells = Shells::All, int outputs = 1);
  ~HeadlessKWin() override;

  // An ordinary window or dialog as KWin has it, and the lists it stands on.
  struct Listing {
    std::string Title;
    bool OnTaskManager, OnSwitcher, OnPager;
  };
  std::optional<std::vector<Listing>> Windows();

  QImage Screenshot() override;
  bool CanClick() const override;
  void MovePointer(int x, int y) override;
  void Click(int x, int y) override;
  // What Plasma's task manager, its pager and KWin's window switcher list: every ordinary
  // window or dialog that does not ask to be left off all three. (A Wayland window has no
  // way to ask to be left off the pager: a layer surface is on none of them.)
  std::optional<std::vector<std::string>> ListedWindows() override;

 private:
  struct Input;  // the fake-input connection
  // Brings the compositor up; why it could not, else "".
  std::string Begin(Shells shells, int outputs);
  std::string BusAddress;
  std::unique_ptr<X11::Process> Compositor;
  std::unique_ptr<Input> Pointer;
  std::unique_ptr<Filter> Hiding;  // what the programs started on it connect through, if any
  int Queries = 0;
};

}  // namespace Pinorra::Wayland
