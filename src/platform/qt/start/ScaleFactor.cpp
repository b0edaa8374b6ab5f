/*
 * Checks the user's scale factor before Qt reads it: a setting in range is left alone, another is
 * replaced in the environment and reported, as "100" becomes "8".
 */
#include "ScaleFactor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "StartEnvironment.h"

namespace Pinorra {

std::string SaneScaleFactor(const std::string& setting, std::string& warning) {
  warning.clear();
  char* end = nullptr;
  const double asked = std::strtod(setting.c_str(), &end);
  // strtod also stops at the closing zero for an empty text, hence the first test; the second
  // turns down "2x", the third "inf" and "nan".
  const bool number = !setting.empty() && *end == '\0' && std::isfinite(asked);
  double taken = number ? asked : 1;
  if (number && !(taken >= LowestScaleFactor)) taken = LowestScaleFactor;
  if (taken > HighestScaleFactor) taken = HighestScaleFactor;
  // An accepted setting goes back as the user wrote it, not reformatted by %g.
  if (number && taken == asked) return setting;
  char line[200];
  std::snprintf(line, sizeof line, "QT_SCALE_FACTOR is '%.40s', %s %g to %g; taking %g",
                setting.c_str(), number ? "outside" : "not a number within", LowestScaleFactor,
                HighestScaleFactor, taken);
  warning = line;
  std::snprintf(line, sizeof line, "%g", taken);
  return line;
}

void TakeASaneScaleFactor(const std::string& program) {
  const std::string setting = EnvironmentValue("QT_SCALE_FACTOR");
  if (setting.empty()) return;
  std::string warning;
  const std::string taken = SaneScaleFactor(setting, warning);
  if (warning.empty()) return;
  std::fprintf(stderr, "%s: %s\n", program.c_str(), warning.c_str());
  SetForQtStart("QT_SCALE_FACTOR", taken);
}

}  // namespace Pinorra
