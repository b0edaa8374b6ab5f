#pragma once

#include <string>

namespace Pinorra {

// Qt's QT_SCALE_FACTOR, device pixels to a pixel, taken as a real screen can use it. Below
// zero Qt crashes, at zero or a billion nothing shows, and at 100 the windows take gigabytes.
constexpr double LowestScaleFactor = 0.25;
constexpr double HighestScaleFactor = 8;

// The setting within that range, at the nearest end when outside; a setting that is no
// number counts as 1, as Qt's own default. warning then holds one line saying what was set
// and what is taken; it stays empty when the setting stands.
std::string SaneScaleFactor(const std::string& setting, std::string& warning);

// Gives Qt a sane QT_SCALE_FACTOR where the user set one that is not, with one line on
// standard error. Call before the Qt application is made.
void TakeASaneScaleFactor(const std::string& program);

}  // namespace Pinorra
