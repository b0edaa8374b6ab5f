#pragma once

#include <QWidget>

// A window hidden just after it was shown, and shown again soon after, races the window
// manager: a withdrawal sent before the manager has managed the window is taken after it
// has mapped it, and a map sent before the manager has finished a withdrawal is undone by
// it. Either way the window stays unmapped while Qt holds it shown, and the program lives
// on with nothing on the screen. So a client withdraws a window only once it is up, maps it
// again only once the manager has finished the withdrawal, and looks that each map left it
// viewable. Every wait is bounded: a manager that never answers costs a few hundred
// milliseconds, not a hung program. All of it does nothing off X, or for a window that was
// never made.
namespace Pinorra {

// Before a hidden window is mapped again: withdraws it once more if the server still has it
// mapped, then waits until the window manager has finished: the window unmapped, back under
// the root, its WM_STATE gone or Withdrawn.
void FinishWithdrawal(QWidget& widget);
// Waits until the window is viewable; false when it did not become so in time.
bool AwaitViewable(QWidget& widget);
// Maps the window again, as Qt's own show does, for a show the manager undid.
void MapAgain(QWidget& widget);

}  // namespace Pinorra
