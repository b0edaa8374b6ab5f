#pragma once

#include <cstdio>
#include <cstdlib>

// PINORRA_VERIFY states a precondition that a caller must keep. The checked build (the
// sanitizers' build, and every Debug build) stops at the first broken one and says where;
// the release build trusts its callers, as the drawing loops need it to.
#ifdef PINORRA_CHECKED
#define PINORRA_VERIFY(condition) \
  ((condition) ? (void)0 : ::Pinorra::VerifyFailed(#condition, __FILE__, __LINE__))
#else
#define PINORRA_VERIFY(condition) ((void)sizeof(condition))
#endif

namespace Pinorra {

[[noreturn]] inline void VerifyFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: a precondition does not hold: %s\n", file, line, condition);
  std::abort();
}

}  // namespace Pinorra
