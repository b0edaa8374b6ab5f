#pragma once

#include <QPoint>
#include <QWidget>

// What showing a top-level window on X takes besides Qt's own map. All of it does nothing
// off X.
namespace Pinorra {

// Before Qt maps the window. On its first show the hints that ask a compositor for no
// shadow; on every show, a withdrawal the window manager has not finished is finished, the
// window goes to its place, and the states that keep it off the task lists and on every
// workspace go into its properties.
void BeforeX11Map(QWidget& widget, bool firstShow, QPoint place);
// Once Qt has mapped it: waits until the window is up, and maps it again, a few times at
// most, where the window manager undid the map; then the same states and place asked of the
// window manager, which owns them by then, and no shadow on its frame.
void AfterX11Map(QWidget& widget, QPoint place);

}  // namespace Pinorra
