/*
 * Checks the lock that lets one copy of a program run in a session, from naming the session to
 * holding the files. X11DisplayKey and WaylandSocketKey turn a display into a key, LockPlacesOf
 * and SafeLockFolders settle which folders may be used, and TryAcquire takes a file named after
 * program and key in the folders that serve. Tests that touch files work in a Scratch of their
 * own, so they share no state. Where another process must hold or try the lock, a forked child
 * does it and reports through a pipe or its exit status.
 */
#include "platform/qt/onecopy/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/onecopy/SessionKey.h"

namespace Pinorra {
namespace {

namespace fs = std::filesystem;
using Result = SingleInstanceLock::Result;

constexpr uid_t SomeoneElse = 65534;  // nobody

// A scratch folder with a runtime folder and a temporary folder in it, as a session has.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/pinorra-lock-test-XXXXXX";
    Root = mkdtemp(pattern);
    fs::create_directory(Root + "/runtime");
    // Set outright, because the mode create_directory gives depends on the umask and a runtime
    // folder must be private to serve.
    chmod((Root + "/runtime").c_str(), 0700);
    fs::create_directory(Root + "/tmp");
    // The fallback is only named here, not made. Making it is left to the code under test, and the
    // tests that spoil it count on its absence.
    Places = {Root + "/runtime", Root + "/tmp/pinorra-" + std::to_string(geteuid())};
  }
  ~Scratch() { fs::remove_all(Root); }
  std::string Root;
  LockPlaces Places;
};

// A child that takes the lock, says so through a pipe, and waits to be killed.
pid_t HolderProcess(const std::string& session, const LockPlaces& places) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The lock lives in the child's own frame, so it is held for as long as the child waits in
    // pause.
    SingleInstanceLock lock;
    const char result = lock.TryAcquire("Pinorra", session, places) == Result::Acquired ? 'y' : 'n';
    // The byte goes out only after the attempt, so once the parent has read 'y' the lock is surely
    // held.
    [[maybe_unused]] ssize_t n = write(ready[1], &result, 1);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that died before answering makes the read return 0
  // and the check fail, instead of leaving the test hanging.
  close(ready[1]);
  char result = 0;
  EXPECT_EQ(read(ready[0], &result, 1), 1);
  close(ready[0]);
  EXPECT_EQ(result, 'y');
  return pid;
}

// SIGKILL gives the holder no chance to clean up, so the lock has to come free by the process's
// end alone. Waiting for the child makes sure that end has come before the next attempt.
void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Spellings of one server must give one key, or two copies on it would not see each other. The
// screen number and the protocol are dropped, the display number is read as a number (05 is 5), a
// remote host is put in lower case, and the names for this machine all become local. A display
// that cannot be read gives no key.
TEST(SessionKey, AnXDisplayIsKeyedAsTheXLibraryReadsIt) {
  struct Case {
    const char* Display;
    std::optional<std::string> Key;
  };
  const std::string local5 = "x11-local-5";
  for (const Case& c : {
           Case{":5", local5},
           Case{":5.0", local5},
           Case{":5.1", local5},  // the screen does not count
           Case{"unix:5", local5},
           Case{"unix:5.0", local5},
           Case{"localhost:5", local5},
           Case{"unix/:5", local5},
           Case{"unix/otherhost:5", local5},  // the protocol says: the local socket
           Case{"tcp/localhost:05.0", local5},
           Case{"[::1]:5", local5},
           Case{":6", std::string("x11-local-6")},
           Case{"Tree.Example:5.0", std::string("x11-tree.example-5")},
           Case{"tcp/tree.example:5", std::string("x11-tree.example-5")},
           Case{"", std::nullopt},
           Case{"nodisplay", std::nullopt},
           Case{":x", std::nullopt},
           Case{":5.", std::nullopt},
           Case{":5.a", std::nullopt},
           Case{":", std::nullopt},
       }) {
    EXPECT_EQ(X11DisplayKey(c.Display), c.Key) << '"' << c.Display << '"';
  }
}

TEST(SessionKey, AnXServerGivenByTheRealPathOfItsSocketIsThatSocket) {
  Scratch s;
  const std::string path = s.Root + "/runtime/x-socket";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy adds no closing null; the zeroed address and the byte held back supply it.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is enough to make the socket file; nothing needs to listen on it.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The key holds the path with links resolved, so a server reached by two paths still has one
  // key.
  const std::string key = "x11-socket-" + fs::canonical(path).string();
  EXPECT_EQ(X11DisplayKey(path), key);
  // After a path the suffix .1 is a screen number, which does not count here either.
  EXPECT_EQ(X11DisplayKey(path + ".1"), key);
  EXPECT_EQ(X11DisplayKey(s.Root + "/runtime/no-socket"), std::nullopt);
  close(fd);
}

TEST(SessionKey, AWaylandCompositorIsKeyedByItsSocket) {
  Scratch s;
  const std::string runtime = s.Places.Runtime;
  const std::string linked = s.Root + "/linked-runtime";
  fs::create_directory_symlink(runtime, linked);
  // Plain files stand in for sockets, as the key is made from the path.
  std::ofstream(runtime + "/wayland-0").put('\0');
  std::ofstream(runtime + "/wayland-1").put('\0');
  const std::string zero = "wayland-" + runtime + "/wayland-0";
  struct Case {
    std::string WaylandDisplay, Runtime;
    std::optional<std::string> Key;
  };
  // A name is looked up in the runtime folder and a full path stands by itself. Links and doubled
  // slashes are resolved, so all ways to wayland-0 give the same key; a bare name with no runtime
  // folder gives none.
  for (const Case& c : {
           Case{"wayland-0", runtime, zero},
           Case{"", runtime, zero},  // empty counts as unset: the library's default
           Case{runtime + "/wayland-0", "", zero},
           Case{"wayland-0", linked, zero},
           Case{linked + "//wayland-0", "", zero},
           Case{"wayland-1", runtime, "wayland-" + runtime + "/wayland-1"},
           Case{"wayland-0", "", std::nullopt},
       }) {
    EXPECT_EQ(WaylandSocketKey(c.WaylandDisplay, c.Runtime), c.Key)
        << '"' << c.WaylandDisplay << "\" in \"" << c.Runtime << '"';
  }
}

TEST(LockFolders, TheFallbackIsTheSameWithOrWithoutARuntimeFolder) {
  // The fallback is made from the temporary folder and the user id alone. Copies that disagree
  // about the runtime folder can then still meet in it.
  const std::string fallback = "/var/tmp/pinorra-1000";
  for (const char* runtime : {"/run/user/1000/", "/elsewhere", "", "relative"})
    EXPECT_EQ(LockPlacesOf(runtime, "/var/tmp", 1000).Fallback, fallback) << runtime;
  EXPECT_EQ(LockPlacesOf(nullptr, "/var/tmp", 1000).Fallback, fallback);
  EXPECT_EQ(LockPlacesOf(nullptr, nullptr, 1000).Fallback, "/tmp/pinorra-1000");
  // An empty, missing or relative runtime folder is replaced by the session's usual one for that
  // user id; only an absolute path is taken as given.
  EXPECT_EQ(LockPlacesOf("", "", 7).Runtime, "/run/user/7");
  EXPECT_EQ(LockPlacesOf("relative", nullptr, 7).Runtime, "/run/user/7");
  EXPECT_EQ(LockPlacesOf("/elsewhere", nullptr, 7).Runtime, "/elsewhere");
}

TEST(LockFolders, APlaceServesOnlyAsARealFolderOfThisUserAlone) {
  using Spoil = std::function<void(const std::string& path)>;
  const Spoil untouched = [](const std::string&) {};
  const Spoil missing = [](const std::string& path) { fs::remove_all(path); };
  // create_directory leaves an existing folder as it is, so this works both for the runtime
  // folder, which is there already, and for the fallback, which is not.
  const Spoil openToAll = [](const std::string& path) {
    fs::create_directory(path);
    chmod(path.c_str(), 0777);
  };
  const Spoil readableByAll = [](const std::string& path) {
    fs::create_directory(path);
    chmod(path.c_str(), 0755);
  };
  const Spoil aFile = [](const std::string& path) {
    fs::remove_all(path);
    std::ofstream(path) << "planted";
  };
  const Spoil aLink = [](const std::string& path) {
    fs::remove_all(path);
    fs::create_directory(path + "-target");
    // The target is private to this user, so being a link is the only ground left for refusing it.
    chmod((path + "-target").c_str(), 0700);
    fs::create_directory_symlink(path + "-target", path);
  };
  const Spoil someoneElses = [](const std::string& path) {
    fs::create_directory(path);
    // The mode is as it should be, so only the owner can be what rules this folder out.
    chmod(path.c_str(), 0700);
    ASSERT_EQ(chown(path.c_str(), SomeoneElse, SomeoneElse), 0);
  };
  struct Case {
    const char* Name;
    Spoil Runtime, Fallback;
    bool RuntimeServes, FallbackServes;
    bool NeedsRoot = false;
  };
  for (const Case& c : {
           Case{"both fine, the fallback made", untouched, untouched, true, true},
           Case{"no runtime folder", missing, untouched, false, true},
           Case{"a runtime folder open to all", openToAll, untouched, false, true},
           Case{"a runtime folder that is a link", aLink, untouched, false, true},
           Case{"a file planted as the fallback", untouched, aFile, true, false},
           Case{"a link planted as the fallback", untouched, aLink, true, false},
           Case{"a fallback others can read", untouched, readableByAll, true, false},
           Case{"a fallback of someone else", untouched, someoneElses, true, false, true},
           Case{"neither", openToAll, aFile, false, false},
       }) {
    // Giving a folder away takes root, so for other users this row is passed over and the rest
    // still run.
    if (c.NeedsRoot && geteuid() != 0) {
      std::printf("skipped \"%s\": only root can give a folder to someone else\n", c.Name);
      continue;
    }
    Scratch s;
    c.Runtime(s.Places.Runtime);
    c.Fallback(s.Places.Fallback);
    std::string problems;
    const auto folders = SafeLockFolders(s.Places, problems);
    // The runtime folder comes first and the fallback second; the order is compared too.
    std::vector<std::string> expected;
    if (c.RuntimeServes) expected.push_back(s.Places.Runtime);
    if (c.FallbackServes) expected.push_back(s.Places.Fallback);
    EXPECT_EQ(folders, expected) << c.Name;
    // A problem must be told whenever either folder is turned down, even if the other one serves,
    // and never when both do.
    EXPECT_EQ(problems.empty(), c.RuntimeServes && c.FallbackServes) << c.Name << ": " << problems;
    if (c.FallbackServes) {
      struct stat st {};
      // lstat looks at the entry itself, so a link to a private folder would not pass for one.
      ASSERT_EQ(lstat(s.Places.Fallback.c_str(), &st), 0);
      // Exactly 0700 is asked, also of a fallback that was only just made.
      EXPECT_EQ(st.st_mode & 0777, 0700u) << c.Name;
    }
  }
}

// Qt needs a private runtime folder; where the user's names none, a lock folder stands in.
TEST(LockFolders, ARuntimeFolderStandsInOnlyForOneThatIsNotPrivate) {
  struct Case {
    const char* Name;
    bool UsersSet;       // XDG_RUNTIME_DIR names the scratch runtime folder
    mode_t RuntimeMode;  // 0: missing
    bool FallbackSpoilt;
    const char* StandIn;  // "", "runtime" or "fallback"
  };
  for (const Case& c : {
           Case{"the user's own private folder", true, 0700, false, ""},
           Case{"none named, the session's folder private", false, 0700, false, "runtime"},
           Case{"one named that others can enter", true, 0755, false, "fallback"},
           Case{"one named that does not exist", true, 0, false, "fallback"},
           Case{"none named and nothing safe", false, 0, true, ""},
       }) {
    Scratch s;
    if (c.RuntimeMode == 0)
      fs::remove_all(s.Places.Runtime);
    else
      chmod(s.Places.Runtime.c_str(), c.RuntimeMode);
    if (c.FallbackSpoilt) std::ofstream(s.Places.Fallback) << "planted";
    // An empty second argument stands for a user who has named no folder.
    const std::string standIn = RuntimeFolderInstead(s.Places, c.UsersSet ? s.Places.Runtime : "");
    const std::string expected = std::string(c.StandIn) == "runtime"    ? s.Places.Runtime
                                 : std::string(c.StandIn) == "fallback" ? s.Places.Fallback
                                                                        : "";
    EXPECT_EQ(standIn, expected) << c.Name;
  }
}

TEST(SingleInstanceLock, OneHolderPerSessionAndAKilledHolderFreesIt) {
  Scratch s;
  pid_t holder = HolderProcess("x11-local-5", s.Places);
  {
    // The three attempts differ in one thing each: the same program and session is refused, while
    // another session or another program gets a lock of its own. All three are let go at the end
    // of the block.
    SingleInstanceLock second;
    EXPECT_EQ(second.TryAcquire("Pinorra", "x11-local-5", s.Places), Result::HeldElsewhere);
    EXPECT_TRUE(second.Paths().empty());  // what it took on the way goes again
    SingleInstanceLock otherSession;
    EXPECT_EQ(otherSession.TryAcquire("Pinorra", "x11-local-6", s.Places), Result::Acquired);
    SingleInstanceLock otherProgram;
    EXPECT_EQ(otherProgram.TryAcquire("PinorraWin98_ME_2000", "x11-local-5", s.Places),
              Result::Acquired);
  }
  Kill(holder);
  SingleInstanceLock next;
  // The files may still be there after the kill, so what counts must be the lock on them and not
  // their presence.
  ASSERT_EQ(next.TryAcquire("Pinorra", "x11-local-5", s.Places), Result::Acquired);
  const std::string name = LockFileName("Pinorra", "x11-local-5");
  EXPECT_EQ(next.Paths(), (std::vector<std::string>{s.Places.Runtime + "/" + name,
                                                    s.Places.Fallback + "/" + name}));
  struct stat st {};
  ASSERT_EQ(stat(next.Paths()[0].c_str(), &st), 0);
  // Neither the group nor others may have any right to the lock file.
  EXPECT_EQ(st.st_mode & 077, 0u);
  // One file a program and session in each folder, used again by every copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(s.Places.Fallback), fs::directory_iterator()), 3);
}

TEST(SingleInstanceLock, CopiesWithAndWithoutARuntimeFolderMeetInTheFallback) {
  Scratch s;
  pid_t holder = HolderProcess("wayland-w", s.Places);
  LockPlaces without = s.Places;
  // This copy finds no runtime folder and can try only the fallback. It is refused because the
  // holder locked both folders and not just the first that served.
  without.Runtime = s.Root + "/no-runtime-folder";
  SingleInstanceLock second;
  EXPECT_EQ(second.TryAcquire("Pinorra", "wayland-w", without), Result::HeldElsewhere);
  Kill(holder);
}

TEST(SingleInstanceLock, AnOddThingAtTheLockPathLeavesTheOtherFolderToHoldIt) {
  using Plant = std::function<void(const std::string& path)>;
  struct Case {
    const char* Name;
    Plant Odd;
  };
  for (const Case& c : {
           Case{"a folder", [](const std::string& path) { fs::create_directory(path); }},
           Case{"a FIFO",
                [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
           Case{"a link", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
       }) {
    Scratch s;
    const std::string name = LockFileName("Pinorra", "x11-local-5");
    // The odd thing takes the place of the lock file, while the folder around it stays fit for
    // use.
    c.Odd(s.Places.Runtime + "/" + name);
    {
      SingleInstanceLock lock;
      ASSERT_EQ(lock.TryAcquire("Pinorra", "x11-local-5", s.Places), Result::Acquired) << c.Name;
      // Only the fallback is listed: the folder that could not hold the lock is left out, and the
      // lock still counts as acquired.
      EXPECT_EQ(lock.Paths(), std::vector<std::string>{s.Places.Fallback + "/" + name}) << c.Name;
      const pid_t second = fork();
      if (second == 0) {
        SingleInstanceLock lock2;
        // The comparison becomes the exit status, 1 for a lock seen as held. _exit also skips the
        // destructors, so the child does not let go of the lock object it inherited from its
        // parent.
        _exit(lock2.TryAcquire("Pinorra", "x11-local-5", s.Places) == Result::HeldElsewhere);
      }
      int status = 0;
      waitpid(second, &status, 0);
      EXPECT_EQ(WEXITSTATUS(status), 1) << c.Name << ": a second copy did not see the lock";
    }
    // With the fallback spoiled too, no folder can hold it, and the lock says why.
    fs::remove(s.Places.Fallback + "/" + name);
    // The lock was released at the end of the block above and its file removed, which leaves the
    // name free for the odd thing.
    c.Odd(s.Places.Fallback + "/" + name);
    SingleInstanceLock lock;
    // Unavailable is kept apart from HeldElsewhere: no other copy is running, there is just
    // nowhere to hold the lock.
    EXPECT_EQ(lock.TryAcquire("Pinorra", "x11-local-5", s.Places), Result::Unavailable) << c.Name;
    // Both folders must be named in the problem, since either one put right would have been
    // enough.
    EXPECT_NE(lock.Problem().find(s.Places.Runtime), std::string::npos) << lock.Problem();
    EXPECT_NE(lock.Problem().find(s.Places.Fallback), std::string::npos) << lock.Problem();
  }
}

TEST(SingleInstanceLock, SessionNamesNeitherLeaveTheFolderNorShareAFile) {
  // A slash is written as _2f, its code in hex, so the name stays a single entry in the folder;
  // the dots left over are harmless without a slash.
  EXPECT_EQ(LockFileName("Pinorra", "../../etc/x"), "Pinorra-.._2f.._2fetc_2fx.lock");
  // Turning a slash into a bare underscore would give both sessions the file for a_b, and one
  // would then lock out the other.
  EXPECT_NE(LockFileName("Pinorra", "wayland-/a_b"), LockFileName("Pinorra", "wayland-/a/b"));
}

}  // namespace
}  // namespace Pinorra
