#pragma once

#include <QObject>
#include <functional>

namespace Pinorra {

// SIGTERM, SIGINT and SIGHUP end the program. The first one asks the event loop, which calls
// end as the End button does. When the loop does not get there within a grace time (it may
// be stuck inside a call to the window system) or a second signal comes, the program ends at
// once, dying of the signal as a program without handlers would.
void EndOnSignals(QObject* owner, std::function<void()> end);
// The program is ending by itself: a signal's grace time must not cut that short.
void CancelSignalGrace();

}  // namespace Pinorra
