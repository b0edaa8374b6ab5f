#pragma once

#include <QWidget>

#include "WindowSide.h"

namespace Pinorra {

// Where the compositor offers the layer shell, stands the top-level widget on a layer
// surface of the program's own, owned by the widget: the
// tree's window (it paints through its canvas) under the windows, as a decoration stands,
// one with a surface of its own (the About window, the splash) above them. None elsewhere.
WindowSide* LayerSideOf(QWidget& widget, bool ownSurface);

}  // namespace Pinorra
