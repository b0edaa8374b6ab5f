#pragma once

namespace Pinorra {

class QtPlatform;

// Lets the windows that are up paint, reach the screen and stand there for a moment: a
// second copy's splash is seen before the copy ends, rather than mapped and gone unpainted.
void LetShownWindowsStand(QtPlatform& sys);

}  // namespace Pinorra
