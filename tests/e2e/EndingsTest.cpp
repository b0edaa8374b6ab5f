// How the program ends when the world around it ends first: its display gone at any moment
// of the start, a signal before it has set anything up, a signal it was told to ignore, a
// session bus missing or mute.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "Copies.h"
#include "Scenario.h"

namespace Pinorra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace X11::Scenario;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;

constexpr auto EndsWithin = 20s;  // a start and an end, on a loaded machine

class Endings : public Copies {};

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether signal's bit is set in a mask line of /proc/PID/status ("SigIgn:", "SigCgt:").
bool InMask(pid_t pid, const std::string& mask, int signal) {
  std::istringstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind(mask, 0) == 0)
      return std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1) & 1;
  return false;
}

// The X server killed outright at moments spread over the first 200 ms: before the
// program's own check, between it and Qt's connection, while Qt sets up its screens, and
// once the tree is on its way. Whenever it goes, one line of the program's and status 1:
// never Qt's abort, a crash or a hang.
TEST_F(Endings, TheDisplayGoingAtAnyMomentOfTheStartEndsItWithOneLine) {
  constexpr int Starts = 40;
  // A display number of this test's alone: on one that parallel tests take (the lowest free),
  // a program slower than the kill would find another test's server under the same name.
  int number = 600 + getpid() % 100;
  while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  std::map<std::string, int> tally;  // what was said, for a failure's message
  for (int start = 0; start < Starts; ++start) {
    VirtualScreen screen(1280, 1024, 96, number);
    Process& copy = Start(Folders(Session(screen)));
    std::this_thread::sleep_for(std::chrono::milliseconds(start * 200 / Starts));
    kill(screen.Pid(), SIGKILL);
    const std::optional<int> status = copy.Wait(EndsWithin);
    const std::string said = Said(copy);
    ++tally[said.substr(0, said.find('\n'))];
    EXPECT_EQ(status, 1) << "killed after " << start * 200 / Starts << " ms; said:\n" << said;
    EXPECT_EQ(LinesHolding(said, ""), 1) << said;
    const std::string display = "':" + std::to_string(number) + "'";
    EXPECT_TRUE(said == "Pinorra: lost the connection to the X display " + display + "\n" ||
                said == "Pinorra: cannot open the display " + display + "\n")
        << said;
    screen.Stop();
    // The server killed outright leaves its lock and socket behind.
    fs::remove("/tmp/.X" + std::to_string(number) + "-lock");
    fs::remove("/tmp/.X11-unix/X" + std::to_string(number));
  }
  if (HasFailure())
    for (const auto& [line, count] : tally)
      std::cerr << count << " × " << line << "\n";
}

// The first moment a program can take a signal is once its libraries are loaded and its
// handlers set: the program sets them first thing, before it opens anything. Before the
// platform exists the signal ends it at once; after, through the event loop. Either way as
// the End button does: with 0.
TEST_F(Endings, ASignalAtOnceAfterTheStartEndsItWithZero) {
  VirtualScreen screen;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const auto after : {0ms, 20ms, 60ms}) {
      Process& copy = Start(Folders(Session(screen)));
      ASSERT_TRUE(WaitFor([&] { return InMask(copy.Pid(), "SigCgt:", signal) || !copy.Running(); },
                          EndsWithin));
      std::this_thread::sleep_for(after);
      copy.Signal(signal);
      EXPECT_EQ(copy.Wait(EndsWithin), 0)
          << strsignal(signal) << " " << after.count() << " ms after exec:\n"
          << Said(copy);
    }
  }
}

// As under nohup: a hang-up ignored when the program starts stays ignored, while the other
// signals still end it.
TEST_F(Endings, AHangUpIgnoredAtTheStartStaysIgnored) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process& copy =
      Start(Folders(Session(screen)), {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\""});
  ASSERT_NE(WaitForTree(x, copy).Id, 0u) << Said(copy);
  EXPECT_TRUE(InMask(copy.Pid(), "SigIgn:", SIGHUP));
  EXPECT_TRUE(InMask(copy.Pid(), "SigCgt:", SIGTERM));
  copy.Signal(SIGHUP);
  // A hang-up that ended it would have done so well before the tree could be found again.
  EXPECT_FALSE(copy.Wait(500ms).has_value());
  EXPECT_NE(WaitForTree(x, copy).Id, 0u);
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.Wait(EndsWithin), 0);
}

// The About window, whose label is where Qt's accessibility first asks the bus.
void OpenAndCloseTheAboutWindow(Connection& x, Process& copy) {
  const X11::WindowInfo tree = WaitForTree(x, copy);
  ASSERT_NE(tree.Id, 0u) << "no tree";
  x.Click(tree.X + BaubleX, tree.Y + BaubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, copy).has_value(); }, EndsWithin))
      << "no About window";
}

// Processes whose environment holds the mark: the program and whatever it started.
std::vector<pid_t> ProcessesMarked(const std::string& mark) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    const std::string environment = ProcFile(pid, "environ");
    if (environment.find(mark + '\0') != std::string::npos) found.push_back(pid);
  }
  return found;
}

TEST_F(Endings, WithNoSessionBusNothingIsStartedThatOutlivesTheProgram) {
  VirtualScreen screen;
  Connection x(screen.Name());
  const std::string mark = "PINORRA_TEST_MARK=" + std::to_string(getpid()) + "-no-bus";
  Environment environment = Folders(Session(screen));
  environment["DBUS_SESSION_BUS_ADDRESS"] = "";
  environment[mark.substr(0, mark.find('='))] = mark.substr(mark.find('=') + 1);
  Process& copy = Start(environment);
  OpenAndCloseTheAboutWindow(x, copy);
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.Wait(EndsWithin), 0) << Said(copy);
  const std::vector<pid_t> left = ProcessesMarked(mark);
  std::string names;
  for (pid_t pid : left)
    names += ProcFile(pid, "comm");
  EXPECT_TRUE(left.empty()) << "left running:\n" << names;
}

// A socket that takes every connection and never says a word.
class MuteBus {
 public:
  explicit MuteBus(const std::string& path) : Path(path) {
    Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(Listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 16) != 0)
      throw std::runtime_error("cannot listen on " + path);
    Accepting = std::thread([this] {
      while (!Done) {
        const int connection = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) Held.push_back(connection);
      }
    });
  }
  ~MuteBus() {
    Done = true;
    shutdown(Listener, SHUT_RDWR);
    Accepting.join();
    for (int connection : Held)
      close(connection);
    close(Listener);
    unlink(Path.c_str());
  }
  std::string Address() const { return "unix:path=" + Path; }

 private:
  std::string Path;
  int Listener = -1;
  std::atomic<bool> Done{false};
  std::vector<int> Held;
  std::thread Accepting;
};

TEST_F(Endings, ASessionBusThatNeverAnswersHoldsNothingUp) {
  VirtualScreen screen;
  Connection x(screen.Name());
  MuteBus bus(Root + "/bus");
  Environment environment = Folders(Session(screen));
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
  Process& copy = Start(environment);
  OpenAndCloseTheAboutWindow(x, copy);
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.Wait(EndsWithin), 0) << Said(copy);
}

// Qt has no paint engine for a screen of 256 colours: the program says what it needs.
TEST_F(Endings, AnEightBitScreenEndsTheStartWithOneLine) {
  // A display number above those the virtual screens take, free of any other server's.
  int number = 700 + getpid() % 200;
  while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  const std::string display = ":" + std::to_string(number);
  Process server("/usr/bin/Xvfb", {}, Root + "/xvfb.log",
                 {display, "-screen", "0", "640x480x8", "-nolisten", "tcp", "-noreset"});
  ASSERT_TRUE(
      WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(number)); }, EndsWithin));
  Environment environment = Folders();
  environment["DISPLAY"] = display;
  environment["QT_QPA_PLATFORM"] = "xcb";
  Process& copy = Start(environment);
  EXPECT_EQ(copy.Wait(EndsWithin), 1);
  EXPECT_EQ(Said(copy),
            "Pinorra: the screen has 8 bits a pixel; it needs 15 or more (thousands of colours)\n");
  server.Signal(SIGTERM);  // a server that ends by itself takes its socket and lock with it
  server.Wait(EndsWithin);
}

}  // namespace
}  // namespace Pinorra
