#pragma once

#include <string>

namespace Pinorra {

// Passes Qt's messages on to standard error as Qt would, but for a notice that tells the
// user of this program nothing to act on, and for a lost display, which ends the program
// with one line of its own. While Qt starts its platform, what it says is held: a platform
// that cannot start ends the program with one line naming the first thing said and status
// 1, not Qt's lines and an abort. Call before the Qt application is made.
void FilterQtMessages(const std::string& program);

// The platform has started: what Qt held back goes to standard error, and what it says from
// now on.
void QtPlatformStarted();

}  // namespace Pinorra
