#pragma once

// A wallpaper of a test's own: one colour over the whole output, on the compositor's
// background layer under everything else, through the wlr layer shell. It stands for what
// lies behind a decoration on the desktop, and counts the presses that reach it.

#include <QColor>
#include <memory>
#include <string>

namespace Pinorra::Wayland {

class Wallpaper {
 public:
  // On the compositor at the socket's path; Up() says whether it came up.
  Wallpaper(const std::string& socket, QRgb colour);
  ~Wallpaper();
  Wallpaper(const Wallpaper&) = delete;
  Wallpaper& operator=(const Wallpaper&) = delete;

  bool Up() const;
  // The presses of the left button that reached it so far.
  int Presses();

 private:
  struct Client;
  std::unique_ptr<Client> Connection;
};

}  // namespace Pinorra::Wayland
