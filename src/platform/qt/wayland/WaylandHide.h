#pragma once

#include <QWidget>

// Qt 6.4's Wayland client answers a window's frame request on a thread of its own, and
// destroys the answered request there before it notes that it did; hiding the window
// destroys an outstanding request too. A hide that falls just as the compositor answers
// destroys it twice, and the program aborts inside libwayland. Most likely of all just
// after a first show, as the tree window is shown and at once hidden to be painted.
namespace Pinorra {

// Hides a top-level window. On Wayland, first waits (about a frame, 100 ms at most,
// handling nothing of the program's) until the compositor has answered every frame request
// of the window, and Qt has had a moment to take the answers.
void HideWhenNoFrameIsAwaited(QWidget& widget);

}  // namespace Pinorra
