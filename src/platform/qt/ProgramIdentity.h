#pragma once

namespace Pinorra {

// Names the program's windows after its desktop entry, so that a desktop finds the entry,
// and so its icon, from a window: the X window class and the Wayland app id both hold the
// entry's id. The windows carry the program's own icon, built in. Call once the Qt
// application exists, before the first window.
void TakeProgramIdentity();

}  // namespace Pinorra
