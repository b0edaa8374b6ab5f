#pragma once

#include <string>
#include <vector>

namespace Pinorra {

// The environment as the user gave it, and the few settings Qt can take through nothing
// else. The process environment is changed only before the Qt application and its threads
// exist, and never given back: the programs this one starts (the web link's handler, and
// the browser it opens) get the user's own environment, kept before any change, so that a
// setting of ours cannot keep a Qt browser from scaling on a high-DPI screen.

// A variable's value; empty where it is unset.
std::string EnvironmentValue(const char* name);

// Sets name for Qt's start. Call only before the Qt application is made: later, Qt's
// threads may read the environment while it changes.
void SetForQtStart(const std::string& name, const std::string& value);

// The user's environment, "NAME=value" each, as it was before the program set anything.
const std::vector<std::string>& UsersEnvironment();

}  // namespace Pinorra
