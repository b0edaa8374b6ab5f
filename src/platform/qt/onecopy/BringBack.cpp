#include "BringBack.h"

#include "platform/qt/x11/X11Restack.h"

namespace Pinorra {

void BringBack(const std::vector<QWidget*>& windows) {
  QWidget* top = nullptr;
  for (QWidget* window : windows) {
    if (!window->isVisible()) continue;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // Qt's raise does it where no window manager stands between; the request reaches one
    // that would refuse a client's own raise.
    window->raise();
    RaiseForTheUser(*window);
    top = window;
  }
  if (top) ActivateForTheUser(*top);
}

}  // namespace Pinorra
