#pragma once

#include <string>
#include <vector>

#include "LockFolders.h"

namespace Pinorra {

// A lock file per program, user and desktop session that only one copy can hold, taken in
// every safe lock folder of the user. The kernel lets go of it when the holder ends in any
// way, a kill included, so a dead copy never blocks the next. One file a session, reused by
// every copy that runs there.
class SingleInstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Unavailable };

  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // program names the lock, session tells desktop sessions apart (SessionKey.h). Acquired
  // once it holds the lock in every safe folder, Unavailable when no folder could hold one.
  Result TryAcquire(const std::string& program, const std::string& session,
                    const LockPlaces& places);
  // The files it holds.
  const std::vector<std::string>& Paths() const { return Held; }
  // Why it is unavailable, or why a folder could not hold the lock.
  const std::string& Problem() const { return Why; }

 private:
  enum class Take { Taken, Held, Unusable };
  Take TakeIn(const std::string& path);
  void Release();

  std::vector<int> Fds;
  std::vector<std::string> Held;
  std::string Why;
};

// The file name of the lock: every character but letters, digits, '.' and '-' is written as
// '_' and two hex digits, so that no two sessions share a name and none leaves the folder.
std::string LockFileName(const std::string& program, const std::string& session);

}  // namespace Pinorra
