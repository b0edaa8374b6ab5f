/*
 * Gives each test its own folder tree under /tmp and runs copies of the program in it, each with a
 * log that can be read back while the copy runs. Folders builds the environment and Start launches
 * a copy, directly or through a wrapper from WithReadOnly or WithFull. Those wrappers end by
 * replacing themselves with the program, inside a private mount namespace. The free functions at
 * the end look at a copy from outside, through /proc, a screenshot or the X connection.
 */
#include "Copies.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "HeadlessWeston.h"
#include "Scenario.h"

// Xlib after Qt: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>

namespace Pinorra::X11::Scenario {

namespace fs = std::filesystem;

Copies::Copies() {
  char pattern[] = "/tmp/pinorra-copies-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  Root = pattern;
  Runtime = Root + "/runtime";
  Tmp = Root + "/tmp";
  fs::create_directory(Runtime);
  chmod(Runtime.c_str(), 0700);
  fs::create_directory(Tmp);
}

Copies::~Copies() {
  Started.clear();  // killed, and their mount namespaces gone, before their folders go
  // The overload with an error code reports a failed removal without throwing, which in a
  // destructor would end the whole test run.
  std::error_code ignored;
  fs::remove_all(Root, ignored);
}

void Copies::TearDown() {
  if (!HasFailure()) return;
  for (std::size_t i = 0; i < Started.size(); ++i)
    std::cerr << "copy " << i << " (pid " << Started[i]->Pid() << ") said:\n"
              << Said(*Started[i]) << "--\n";
}

Environment Copies::Folders(Environment over) const {
  // emplace leaves an existing key alone, so a caller's own value wins, even an empty one meant to
  // unset the variable.
  over.emplace("XDG_RUNTIME_DIR", Runtime);
  over.emplace("TMPDIR", Tmp);
  return over;
}

Process& Copies::Start(const Environment& environment, const std::vector<std::string>& wrapper,
                       const std::string& program) {
  const std::string path = BinDir() + "/" + program;
  // Logs and Started grow together: copy 0 writes to copy0.log, and Said relies on equal indices.
  Logs.push_back(Root + "/copy" + std::to_string(Started.size()) + ".log");
  // {"unshare", "--mount"} runs unshare with the arguments --mount and the program's path. An
  // empty wrapper has no first element to skip, hence the test before begin() + 1.
  std::vector<std::string> arguments(wrapper.empty() ? wrapper.begin() : wrapper.begin() + 1,
                                     wrapper.end());
  if (!wrapper.empty()) arguments.push_back(path);
  Started.push_back(std::make_unique<Process>(wrapper.empty() ? path : wrapper[0], environment,
                                              Logs.back(), arguments));
  return *Started.back();
}

std::string Copies::Said(const Process& copy) const {
  for (std::size_t i = 0; i < Started.size(); ++i) {
    if (Started[i].get() != &copy) continue;
    std::ifstream in(Logs[i]);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return {};
}

int LinesHolding(const std::string& text, const std::string& what) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    count += line.find(what) != std::string::npos;
  return count;
}

namespace {

// unshare's arguments for a private mount namespace, as root or mapped to root; empty when
// neither works here (a container without the right).
std::vector<std::string> MountNamespace() {
  // Probed once per test process, then reused.
  static const std::vector<std::string> found = [] {
    for (std::vector<std::string> command :
         {std::vector<std::string>{"/usr/bin/unshare", "--mount", "--propagation", "private"},
          std::vector<std::string>{"/usr/bin/unshare", "--map-root-user", "--mount",
                                   "--propagation", "private"}}) {
      std::string probe;
      for (const std::string& part : command)
        probe += part + " ";
      if (std::system((probe + "/bin/true >/dev/null 2>&1").c_str()) == 0) return command;
    }
    return std::vector<std::string>{};
  }();
  return found;
}

// A wrapper that runs script ($1 the folder, $2 the program) in a mount namespace.
std::vector<std::string> InNamespace(const std::string& script, const std::string& folder) {
  std::vector<std::string> wrapper = MountNamespace();
  if (wrapper.empty()) return wrapper;
  // After sh -c and the script, "sh" becomes $0 and folder $1; Start appends the program's path,
  // which becomes $2. Callers must check for an empty result, since Start would then run the
  // program with no namespace at all.
  for (const std::string& part :
       {std::string("/bin/sh"), std::string("-c"), script, std::string("sh"), folder})
    wrapper.push_back(part);
  return wrapper;
}

}  // namespace

std::vector<std::string> WithReadOnly(const std::string& folder) {
  // Bound onto itself first, because only a mount point can be remounted read-only.
  return InNamespace(R"(mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2")",
                     folder);
}

std::vector<std::string> WithFull(const std::string& folder) {
  // The root and one file take both inodes: nothing more can be made there.
  return InNamespace(
      R"(mount -t tmpfs -o size=64k,nr_inodes=2,mode=0700,uid=$(id -u) none "$1" &&
         : > "$1/filler" && exec "$2")",
      folder);
}

bool WaitsForGood(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, third;
  // A thread that is not blocked shows "running" in place of a number, so the read fails and the
  // answer is false, as it is when the process is gone.
  if (!(in >> number >> fds >> count >> third)) return false;
  const unsigned long timeout = std::stoul(third, nullptr, 16);
  if (number == SYS_futex) return true;
  if (number == SYS_poll) return (timeout & 0xFFFFFFFFu) == 0xFFFFFFFFu;  // -1: no time-out
  if (number == SYS_ppoll) return timeout == 0;                           // no time given
  return false;
}

long TreePixels(const QImage& shot) {
  long count = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      count += Wayland::IsTreeGreen(shot.pixel(x, y));
  return count;
}

void DestroyWindow(Connection& x, unsigned long window) {
  XDestroyWindow(x.Raw(), window);
  // Xlib only queues the request; the round trip makes sure the server has handled it before the
  // test goes on.
  XSync(x.Raw(), False);
}

}  // namespace Pinorra::X11::Scenario
