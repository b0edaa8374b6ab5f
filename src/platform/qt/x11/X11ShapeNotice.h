#pragma once

#include <QWidget>

namespace Pinorra {

// Sets the window's bounding shape again, to itself, once the window manager manages it:
// a manager that cuts its frame to the window's shape only when told of a change (awesome)
// otherwise keeps a whole frame around a window shaped before it was mapped, and that frame
// takes every click in the box. Nothing changes on the screen. Does nothing off X.
void TellShapeOnceManaged(QWidget& widget);

}  // namespace Pinorra
