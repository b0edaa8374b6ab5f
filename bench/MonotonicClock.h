#pragma once

#include <time.h>

namespace Pinorra::Bench {

// Nanoseconds on the clock every bench program logs by: the times one program writes are
// read by another (a picture log by the floor's replay, a phase log beside a damage log).
inline long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace Pinorra::Bench
