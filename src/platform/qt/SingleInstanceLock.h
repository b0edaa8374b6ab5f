#pragma once

#include <string>

namespace Pinorra {

// A lock file per user and desktop session that only one copy can hold. The kernel lets
// go of it when the holder ends in any way, a kill included, so a dead copy never blocks
// the next. It lives in the user's runtime folder (XDG_RUNTIME_DIR), or else in a folder
// under /tmp that only the user owns and can enter.
class SingleInstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Unavailable };

  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // program names the lock, session tells desktop sessions apart (the display's name).
  Result TryAcquire(const std::string& program, const std::string& session);
  const std::string& Path() const { return LockPath; }
  const std::string& Problem() const { return Why; }

 private:
  int Fd = -1;
  std::string LockPath;
  std::string Why;
};

// The folder that holds the lock, made when missing; empty (and why) when none is safe.
std::string PrivateRuntimeFolder(std::string& why);

}  // namespace Pinorra
