#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Pinorra {

// Where a user's single-instance locks lie: the runtime folder and a fallback of the user's
// own in the temporary folder. A copy takes its lock in each of them that is safe, so that a
// copy started with XDG_RUNTIME_DIR and one started without still meet in the fallback, and
// a fallback that another user has spoiled still leaves the runtime folder.
struct LockPlaces {
  std::string Runtime;   // XDG_RUNTIME_DIR when set, else /run/user/<uid>
  std::string Fallback;  // pinorra-<uid> in TMPDIR, else in /tmp
};

// Empty or relative variables count as unset.
LockPlaces LockPlacesOf(const char* xdgRuntimeDir, const char* tmpDir, uid_t uid);

// The places that can hold a lock safely, in order: real folders (no links) that only this
// user owns and can enter. The fallback is made when missing. problems says, one reason a
// place, why the others cannot.
std::vector<std::string> SafeLockFolders(const LockPlaces& places, std::string& problems);

// Where the user's XDG_RUNTIME_DIR (usersValue, empty when unset) names no private folder,
// the first safe lock folder, to stand in for it; empty where it needs no stand-in or none
// is safe.
std::string RuntimeFolderInstead(const LockPlaces& places, const std::string& usersValue);

}  // namespace Pinorra
