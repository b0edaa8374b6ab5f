#pragma once

#include <QPoint>
#include <QWidget>

// On KDE's compositor a Wayland window can ask, through KDE's own Plasma shell protocol, to
// stand where it likes and to stay off the task manager, the pager and the window switcher:
// what an X window asks of a window manager with its hints. Other compositors offer none
// of it.
namespace Pinorra {

// Whether this build speaks the protocol: its client code is built in where Debian's
// plasma-wayland-protocols and Qt's private headers were there to build it.
bool PlasmaSurfacesBuiltIn();

// Once the widget's window is shown on Wayland: asks for it to stand at topLeft and off
// the task lists. Does nothing off Wayland or where the compositor has no Plasma shell.
void PlaceOffTaskLists(QWidget& widget, QPoint topLeft);

}  // namespace Pinorra
