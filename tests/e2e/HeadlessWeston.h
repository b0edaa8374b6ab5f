#pragma once

// A headless Weston of its own for an end-to-end test, in a runtime folder of its own, and
// the whole output read back with its screenshooter.

#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "X11Session.h"

namespace Pinorra::Wayland {

// The tree's bright green, as the compositor shows it.
inline bool IsTreeGreen(QRgb p) {
  return qGreen(p) >= 150 && qRed(p) < 120 && qBlue(p) < 120;
}

class HeadlessWeston {
 public:
  explicit HeadlessWeston(int scale = 1);
  ~HeadlessWeston();
  HeadlessWeston(const HeadlessWeston&) = delete;
  HeadlessWeston& operator=(const HeadlessWeston&) = delete;
  // Waits until the compositor's socket is there.
  bool Started();
  // The whole output, as Weston's screenshooter saves it; a null image when it could not.
  QImage Screenshot();
  // Shoots until shown(shot) holds, within 30 s, then once more a second later, when it
  // stands shaped.
  QImage ShotOnce(const std::function<bool(const QImage&)>& shown);

  std::string Runtime;
  std::map<std::string, std::string> Environment;

 private:
  std::unique_ptr<X11::Process> Compositor;
};

}  // namespace Pinorra::Wayland
