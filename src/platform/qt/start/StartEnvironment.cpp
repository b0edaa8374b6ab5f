#include "StartEnvironment.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace Pinorra {

namespace {

std::map<std::string, std::optional<std::string>>& UsersValues() {
  static std::map<std::string, std::optional<std::string>> values;
  return values;
}

}  // namespace

void SetForQtStart(const std::string& name, const std::string& value) {
  if (!UsersValues().count(name)) {
    const char* users = std::getenv(name.c_str());
    UsersValues()[name] = users ? std::optional<std::string>(users) : std::nullopt;
  }
  setenv(name.c_str(), value.c_str(), 1);
}

void RestoreUserEnvironment() {
  for (const auto& [name, value] : UsersValues()) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  UsersValues().clear();
}

}  // namespace Pinorra
