#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/qt/SingleInstanceLock.h"

namespace Pinorra {
namespace {

using Result = SingleInstanceLock::Result;

// A private runtime folder for the test, as a desktop session makes one.
struct RuntimeFolder {
  RuntimeFolder() {
    char pattern[] = "/tmp/pinorra-lock-test-XXXXXX";
    Path = mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", Path.c_str(), 1);
  }
  ~RuntimeFolder() {
    std::system(("rm -rf " + Path).c_str());
    unsetenv("XDG_RUNTIME_DIR");
  }
  std::string Path;
};

// A child that takes the lock, says so through a pipe, and waits to be killed.
pid_t HolderProcess(const std::string& session) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    SingleInstanceLock lock;
    const char result = lock.TryAcquire("Pinorra", session) == Result::Acquired ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(ready[1], &result, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char result = 0;
  EXPECT_EQ(read(ready[0], &result, 1), 1);
  close(ready[0]);
  EXPECT_EQ(result, 'y');
  return pid;
}

TEST(SingleInstanceLock, OneHolderPerSessionAndAKilledHolderFreesIt) {
  RuntimeFolder folder;
  pid_t holder = HolderProcess(":5");
  {
    SingleInstanceLock second;
    EXPECT_EQ(second.TryAcquire("Pinorra", ":5"), Result::HeldElsewhere);
    SingleInstanceLock otherSession;
    EXPECT_EQ(otherSession.TryAcquire("Pinorra", ":6"), Result::Acquired);
    SingleInstanceLock otherProgram;
    EXPECT_EQ(otherProgram.TryAcquire("PinorraWin98_ME_2000", ":5"), Result::Acquired);
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  SingleInstanceLock next;
  EXPECT_EQ(next.TryAcquire("Pinorra", ":5"), Result::Acquired);
  EXPECT_EQ(next.Path().rfind(folder.Path, 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(next.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(SingleInstanceLock, ARuntimeFolderOthersCanWriteIsNotTrusted) {
  RuntimeFolder folder;
  chmod(folder.Path.c_str(), 0777);
  std::string why;
  const std::string chosen = PrivateRuntimeFolder(why);
  EXPECT_NE(chosen, folder.Path);
  EXPECT_EQ(chosen, "/tmp/pinorra-" + std::to_string(geteuid()));
}

TEST(SingleInstanceLock, SessionNamesCannotReachOutOfTheFolder) {
  RuntimeFolder folder;
  SingleInstanceLock lock;
  ASSERT_EQ(lock.TryAcquire("Pinorra", "../../etc/x"), Result::Acquired);
  EXPECT_EQ(lock.Path(), folder.Path + "/Pinorra-.._.._etc_x.lock");
}

}  // namespace
}  // namespace Pinorra
