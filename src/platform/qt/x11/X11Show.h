#pragma once

#include <QWidget>

// What showing a top-level window on X takes besides Qt's own map. All of it does nothing
// off X.
namespace Pinorra {

// Before Qt maps the window. On its first show the hints that ask a compositor for no
// shadow; on every show, a withdrawal the window manager has not finished is finished, and
// the states that keep the window off the task lists go into its property.
void BeforeX11Map(QWidget& widget, bool firstShow);
// Once Qt has mapped it: the same states asked of the window manager, which owns the
// property by then.
void AfterX11Map(QWidget& widget);

}  // namespace Pinorra
