/*
 * Finds a folder closed to other users, opens a file there named after program and session, and
 * takes a flock on it without waiting. The open descriptor in Fd carries the lock until the
 * destructor closes it. A lock held by another copy is reported apart from a failure, whose reason
 * goes to Why.
 */
#include "SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Pinorra {

namespace {

// Owned by this user, a real folder (no link), closed to everybody else.
bool IsPrivateFolder(const std::string& path, std::string& why) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  // 077 covers every group and other bit: mode 0700 passes, 0750 does not.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    why = path + " is not a folder that only this user owns and can enter";
    return false;
  }
  return true;
}

std::string SafeName(const std::string& text) {
  std::string name;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    // A slash must not lead into another folder: "a/b" becomes "a_b", and ":0" becomes "_0".
    name += plain ? c : '_';
  }
  return name;
}

}  // namespace

std::string PrivateRuntimeFolder(std::string& why) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    // A rejected runtime folder leaves its reason in why even if the /tmp folder then serves: only
    // an empty return means failure.
    if (IsPrivateFolder(runtime, why)) return runtime;
  }
  const std::string folder = "/tmp/pinorra-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = folder + ": " + std::strerror(errno);
    return {};
  }
  if (!IsPrivateFolder(folder, why)) return {};
  return folder;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (Fd >= 0) close(Fd);
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::string& program,
                                                          const std::string& session) {
  // A second open of the file would conflict with our own lock and look like another copy.
  if (Fd >= 0) return Result::Acquired;
  const std::string folder = PrivateRuntimeFolder(Why);
  if (folder.empty()) return Result::Unavailable;
  LockPath = folder + "/" + SafeName(program) + "-" + SafeName(session) + ".lock";
  // Close-on-exec: the URL handler this copy starts must not inherit the lock.
  int fd = open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Why = LockPath + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may change errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Result::HeldElsewhere;
    Why = LockPath + ": " + std::strerror(error);
    return Result::Unavailable;
  }
  Fd = fd;
  return Result::Acquired;
}

}  // namespace Pinorra
