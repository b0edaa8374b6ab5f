#pragma once

#include <QObject>
#include <string>

namespace Pinorra {

// Ends the program with status 1 and one line on standard error when another client of the
// X server destroys one of its windows. Without it the program would idle on with nothing
// on the screen, still holding its single-instance claim, so that every later start ended
// as a second copy.
void EndWhenAWindowIsDestroyedElsewhere(QObject* owner, const std::string& program);

}  // namespace Pinorra
