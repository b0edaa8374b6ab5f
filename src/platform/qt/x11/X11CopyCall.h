#pragma once

#include <cstdint>
#include <string>

namespace Pinorra {

enum class CopyAnswer {
  Answered,  // the copy took the request
  Gone,      // its window went before the request reached it: the copy ended meanwhile
  Silent,    // no answer in time: a client that only looks like a copy, or a copy that hangs
};

// Asks the copy whose window owns the selection to bring its windows back, and waits a few
// seconds at most for its answer, running Qt's event loop meanwhile.
CopyAnswer AskX11CopyToBringBack(const std::string& program, std::uint32_t owner);

}  // namespace Pinorra
