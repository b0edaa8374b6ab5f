#pragma once

#include <QRegion>
#include <QWidget>

namespace Pinorra {

// Cuts the X window to the shape, for what it shows and for the clicks it takes, in the
// widget's own pixels; an empty shape uncuts it.
// Does nothing off X.
void ShapeX11Window(QWidget& widget, const QRegion& shape);

}  // namespace Pinorra
