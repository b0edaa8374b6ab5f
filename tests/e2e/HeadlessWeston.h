#pragma once

// A headless Weston of its own with its desktop shell, and the whole output read back with
// its screenshooter. Its headless backend has no input devices: it takes no clicks, and it
// keeps no task list.

#include <functional>
#include <memory>

#include "WaylandDesktop.h"

namespace Pinorra::Wayland {

// The tree's bright green, as the compositor shows it.
inline bool IsTreeGreen(QRgb p) {
  return qGreen(p) >= 150 && qRed(p) < 120 && qBlue(p) < 120;
}

class HeadlessWeston : public Wayland::Desktop {
 public:
  enum class X { None, XWayland };
  // Protocol::Logged writes every request and event of every client to its log.
  enum class Protocol { Unlogged, Logged };
  explicit HeadlessWeston(int scale = 1, X x = X::None, Protocol protocol = Protocol::Unlogged);
  ~HeadlessWeston() override;
  // Waits until the compositor's socket is there.
  bool Started();
  // The whole output, as Weston's screenshooter saves it; a null image when it could not.
  QImage Screenshot() override;
  // Shoots until shown(shot) holds, within 30 s, then once more a second later, when it
  // stands shaped.
  QImage ShotOnce(const std::function<bool(const QImage&)>& shown);

 private:
  // Brings the compositor up; why it could not, else "".
  std::string Begin(int scale, X x, Protocol protocol);

  std::unique_ptr<X11::Process> Compositor;
};

}  // namespace Pinorra::Wayland
