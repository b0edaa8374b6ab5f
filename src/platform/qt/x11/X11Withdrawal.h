#pragma once

#include <QWidget>

// A window hidden just after it was first shown can stay mapped: the window manager may
// take the withdrawal before it has managed the window, and then map it all the same. Qt
// holds such a window hidden, and its next show maps nothing and paints nothing: the
// window stays up as it was, the tree never drawn on it.
namespace Pinorra {

// Before a hidden window is shown again: withdraws it once more if the X server still has
// it mapped. Does nothing off X, or for a window that was never made.
void WithdrawIfStillMapped(QWidget& widget);

}  // namespace Pinorra
