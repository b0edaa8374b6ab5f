/*
 * Works out the two folders where a user's locks may lie and keeps those that pass the privacy
 * check. LockPlacesOf only builds the paths; SafeLockFolders touches the disk, makes the fallback
 * and lists what passed, the runtime folder first. RuntimeFolderInstead puts the user's own value
 * through the same check and otherwise takes the head of that list. Reasons for refusal gather in
 * one string.
 */
#include "LockFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Pinorra {

namespace {

constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t OthersBits = 077;

bool IsSet(const char* path) {
  return path && path[0] == '/';
}

void Note(std::string& problems, const std::string& problem) {
  problems += (problems.empty() ? "" : "; ") + problem;
}

// Owned by this user, a real folder (no link), closed to everybody else.
bool IsPrivateFolder(const std::string& path, std::string& problems) {
  struct stat st {};
  // lstat looks at a link itself, so even a link to a private folder fails S_ISDIR below.
  if (lstat(path.c_str(), &st) != 0) {
    Note(problems, path + ": " + std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & OthersBits) != 0) {
    Note(problems, path + " is not a folder that only this user owns and can enter");
    return false;
  }
  return true;
}

}  // namespace

LockPlaces LockPlacesOf(const char* xdgRuntimeDir, const char* tmpDir, uid_t uid) {
  const std::string user = std::to_string(uid);
  LockPlaces places;
  places.Runtime = IsSet(xdgRuntimeDir) ? std::string(xdgRuntimeDir) : "/run/user/" + user;
  // With uid 1000 and no TMPDIR: /tmp/pinorra-1000.
  places.Fallback = std::string(IsSet(tmpDir) ? tmpDir : "/tmp") + "/pinorra-" + user;
  return places;
}

std::vector<std::string> SafeLockFolders(const LockPlaces& places, std::string& problems) {
  std::vector<std::string> safe;
  if (IsPrivateFolder(places.Runtime, problems)) safe.push_back(places.Runtime);
  // Made only when missing: whatever stands there already is checked as it is.
  if (mkdir(places.Fallback.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) {
    Note(problems, places.Fallback + ": " + std::strerror(errno));
  } else if (IsPrivateFolder(places.Fallback, problems) && places.Fallback != places.Runtime) {
    // The same folder listed twice would make one copy lock one file through two descriptors, and
    // the second flock would find it held.
    safe.push_back(places.Fallback);
  }
  return safe;
}

std::string RuntimeFolderInstead(const LockPlaces& places, const std::string& usersValue) {
  std::string problems;
  if (IsSet(usersValue.c_str()) && IsPrivateFolder(usersValue, problems)) return "";
  const std::vector<std::string> safe = SafeLockFolders(places, problems);
  return safe.empty() ? "" : safe.front();
}

}  // namespace Pinorra
