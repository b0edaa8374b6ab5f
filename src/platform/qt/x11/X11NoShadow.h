#pragma once

#include <QWidget>

namespace Pinorra {

// Asks compositors to draw no shadow around the window: theirs would outline the window's
// whole box, or soften its edge, where only the shape it is cut to should stand. Does
// nothing off X.
void AskForNoShadow(QWidget& widget);

}  // namespace Pinorra
