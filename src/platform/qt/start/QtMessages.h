#pragma once

namespace Pinorra {

// Passes Qt's messages on to standard error as Qt would, but for a notice that tells the
// user of this program nothing to act on. Call before the Qt application is made.
void FilterQtMessages();

}  // namespace Pinorra
