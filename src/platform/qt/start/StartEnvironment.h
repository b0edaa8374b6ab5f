#pragma once

#include <string>

namespace Pinorra {

// Settings the program gives Qt for its start alone. Qt reads them while the application
// starts; the programs this one starts later (the web link's handler, and the browser it
// opens) must find the user's own values, not a setting that would, say, keep a Qt browser
// from scaling on a high-DPI screen or send it through XWayland.

// Sets name to value, remembering the user's own value (or none) the first time.
void SetForQtStart(const std::string& name, const std::string& value);

// Gives every name set so the user's value again.
void RestoreUserEnvironment();

}  // namespace Pinorra
