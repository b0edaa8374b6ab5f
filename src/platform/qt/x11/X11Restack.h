#pragma once

#include <QWidget>

// What a pager asks of the window manager for the user: a second start of the program is
// the user's own request for its windows, and managers that take no raise or activation
// from a client that lacks the focus take these. Both do nothing off X.
namespace Pinorra {

// Puts the window above all others, leaving the keyboard focus where it is.
void RaiseForTheUser(QWidget& widget);
// Raises the window and gives it the focus: a manager that restacks no window on request
// (IceWM) raises the one it activates.
void ActivateForTheUser(QWidget& widget);

}  // namespace Pinorra
