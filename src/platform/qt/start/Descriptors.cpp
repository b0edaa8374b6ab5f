/*
 * Checks the soft limit on open files against DescriptorsNeeded and asks for more where the hard
 * limit leaves room.
 */
#include "Descriptors.h"

#include <sys/resource.h>

namespace Pinorra {

bool EnoughDescriptors(std::string& why) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return true;  // no limit known: none to fix
  const auto needed = static_cast<rlim_t>(DescriptorsNeeded);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed) {
      // Only the soft limit changes: 16 under a hard limit of 4096 becomes a request for 32.
      limit.rlim_cur = needed;
      setrlimit(RLIMIT_NOFILE, &limit);
    } else {
      why = "only " + std::to_string(limit.rlim_max) +
            " open files are allowed (ulimit -n); it needs " + std::to_string(DescriptorsNeeded);
      return false;
    }
  }
  return true;
}

}  // namespace Pinorra
