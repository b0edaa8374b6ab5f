#pragma once

#include <QPoint>
#include <QWidget>

// Keeps a window where the program put it across hides and shows. A window manager that
// frames a window puts it back under the root at its frame's place when it is withdrawn, and
// the next map, from there, would add the frame's offset once more (i3: 4 pixels right and
// 36 down a time). Both do nothing off X.
namespace Pinorra {

// Before the window is mapped: it goes to its place on the root.
void PlaceBeforeMap(QWidget& widget, QPoint place);
// Once it is mapped: asks the window manager to move it there if it stands elsewhere, as far
// as the manager lets a client place itself.
void PlaceOnceMapped(QWidget& widget, QPoint place);

}  // namespace Pinorra
