/*
 * Holds one flock in each usable folder for as long as the object lives. TryAcquire walks the
 * folders from SafeLockFolders and has TakeIn open and lock a file in each; one held elsewhere
 * undoes the whole attempt, while an unusable one is only noted. Fds keeps the descriptors open,
 * since closing one drops its lock, and Held lists their paths in the same order.
 */
#include "SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Pinorra {

namespace {

constexpr mode_t LockFileMode = 0600;

std::string Escaped(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string name;
  for (char c : text) {
    // The underscore is not plain, so it is escaped too: a_b becomes a_5fb and cannot be mistaken
    // for an escape.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    if (plain) {
      name += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      name += {'_', hex[byte >> 4], hex[byte & 0xF]};
    }
  }
  return name;
}

}  // namespace

std::string LockFileName(const std::string& program, const std::string& session) {
  return Escaped(program) + "-" + Escaped(session) + ".lock";
}

SingleInstanceLock::~SingleInstanceLock() {
  Release();
}

void SingleInstanceLock::Release() {
  // The files stay on disk: if one were removed, a copy that had the old file open and one that
  // made it anew could both hold a lock.
  for (int fd : Fds)
    close(fd);
  Fds.clear();
  Held.clear();
}

SingleInstanceLock::Take SingleInstanceLock::TakeIn(const std::string& path) {
  // Close-on-exec: the URL handler this copy starts must not inherit the lock. No links
  // followed, and no waiting on a FIFO that stands in the file's place.
  constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | Flags, LockFileMode);
  int error = errno;
  // flock takes a read-only descriptor too: a lock file left by an earlier copy serves on a
  // read-only file system.
  if (fd < 0 && (error == EROFS || error == EACCES)) fd = open(path.c_str(), O_RDONLY | Flags);
  if (fd < 0) {
    Why = path + ": " + std::strerror(error);
    return Take::Unusable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    Why = path + " is not a plain file";
    return Take::Unusable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno.
    error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Take::Held;
    Why = path + ": " + std::strerror(error);
    return Take::Unusable;
  }
  Fds.push_back(fd);
  Held.push_back(path);
  return Take::Taken;
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::string& program,
                                                          const std::string& session,
                                                          const LockPlaces& places) {
  if (!Fds.empty()) return Result::Acquired;
  std::string problems;
  for (const std::string& folder : SafeLockFolders(places, problems)) {
    switch (TakeIn(folder + "/" + LockFileName(program, session))) {
      case Take::Taken:
        break;
      case Take::Held:
        // Locks taken in earlier folders go back, so a copy that finds another keeps none.
        Release();
        return Result::HeldElsewhere;
      case Take::Unusable:
        problems += (problems.empty() ? "" : "; ") + Why;
        break;
    }
  }
  // Can be non-empty after Acquired too, when one folder took the lock and another could not.
  Why = problems;
  return Fds.empty() ? Result::Unavailable : Result::Acquired;
}

}  // namespace Pinorra
