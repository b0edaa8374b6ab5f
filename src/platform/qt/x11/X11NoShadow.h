#pragma once

#include <QWidget>

namespace Pinorra {

// Asks compositors to draw no shadow around the window: theirs would outline the window's
// whole box, or soften its edge, where only the shape it is cut to should stand. Does
// nothing off X.
void AskForNoShadow(QWidget& widget);
// Once the window is mapped: the same hint for picom and compton on the window manager's
// frame around it, whose shadow they draw in its stead. Does nothing for an unframed window.
void AskForNoShadowOnFrame(QWidget& widget);

}  // namespace Pinorra
