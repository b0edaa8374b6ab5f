/*
 * Reads and sets environment variables for the start, and keeps one copy of the whole environment,
 * taken no later than the first change made here.
 */
#include "StartEnvironment.h"

#include <unistd.h>

#include <cstdlib>

namespace Pinorra {

const std::vector<std::string>& UsersEnvironment() {
  static const std::vector<std::string> kept = [] {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
      variables.emplace_back(*variable);
    return variables;
  }();
  return kept;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void SetForQtStart(const std::string& name, const std::string& value) {
  UsersEnvironment();  // kept before the first change
  // The 1 replaces a value already set.
  setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace Pinorra
