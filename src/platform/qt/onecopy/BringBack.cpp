#include "BringBack.h"

#include "platform/qt/x11/X11Restack.h"

namespace Pinorra {

void BringBack(const std::vector<QWidget*>& windows) {
  for (QWidget* window : windows) {
    if (!window->isVisible()) continue;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // Qt's raise does it where no window manager stands between; the request reaches one
    // that would refuse a client's own raise.
    window->raise();
    RaiseForTheUser(*window);
    // A manager that restacks nothing on request raises what it activates: each in turn,
    // so that the last has the focus.
    ActivateForTheUser(*window);
  }
}

}  // namespace Pinorra
