#pragma once

#include <QRegion>
#include <QWidget>

// What the program asks of an X window directly, past Qt: the window manager's hints and
// the shape. Each does nothing off X.
namespace Pinorra {

// Asks the window manager, before the window is first mapped, to keep it off the taskbar
// and the pager.
void SkipTaskbarAndPager(QWidget& widget);
// Cuts the X window to the shape, in the widget's own pixels; an empty shape uncuts it.
void ShapeX11Window(QWidget& widget, const QRegion& shape);

}  // namespace Pinorra
