#pragma once

#include <QWidget>

// Keeps a window off the taskbar, the pager and the window switcher (KWin's has a state of
// its own), and on every workspace. A window manager drops a window's _NET_WM_STATE when the
// window is withdrawn (hidden), so the states go on the window before every map, and are
// asked for by message once it is mapped: a manager that got to the withdrawal only after
// the new property would have dropped them again. Both do nothing off X.
namespace Pinorra {

// Before the window is mapped: the states go into its own property, every workspace into
// _NET_WM_DESKTOP.
void SkipTaskbarBeforeMap(QWidget& widget);
// Once it is mapped: a request to the window manager, which owns the property by then.
void SkipTaskbarOnceMapped(QWidget& widget);

}  // namespace Pinorra
