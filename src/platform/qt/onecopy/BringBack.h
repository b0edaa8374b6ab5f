#pragma once

#include <QWidget>
#include <vector>

namespace Pinorra {

// Brings the program's shown windows to the front, in the order given, the last on top
// and given the focus, as the user asked by starting the program again: a window the
// window manager minimised comes back, and one the program hides stays hidden. Runs
// nothing of the program's.
void BringBack(const std::vector<QWidget*>& windows);

}  // namespace Pinorra
