#pragma once

#include <functional>

class QObject;  // kept out, for main, which sees no Qt

namespace Pinorra {

// SIGTERM, SIGINT and SIGHUP end the program, with status 0; one the program was started
// with ignored (nohup) stays ignored. Call first thing: until the platform is made, a
// signal ends the program at once, since nothing has started that must end in order.
void CatchEndingSignals();

// From now on (see CatchEndingSignals) the first signal asks the event loop, which calls end
// as the End button does. When the loop does not get there within a grace time (it may be
// stuck inside a call to the window system) or a second signal comes, the program ends at
// once, dying of the signal as a program without handlers would.
void EndOnSignals(QObject* owner, std::function<void()> end);
// The program is ending by itself: a signal's grace time must not cut that short.
void CancelSignalGrace();

}  // namespace Pinorra
