/*
 * Gives a test desktop its private runtime folder, starts helper programs inside it and waits for
 * signs that they are up. Start points a program's home, settings and caches into that folder, and
 * its log lands there too; StartBus builds on it and then waits for the bus's socket. Readiness is
 * found by polling, be it a file, a line in the compositor's log or a picture on the screen. The
 * kinds of desktop derive from this class and supply the screenshot.
 */
#include "WaylandDesktop.h"

#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

Desktop::Desktop(const std::string& kind) {
  std::string folder = "/tmp/pinorra-" + kind + "-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so the string is copied to Runtime only
  // afterwards.
  if (!mkdtemp(folder.data())) throw std::runtime_error("mkdtemp");  // 0700, as it must be
  Runtime = folder;
  fs::create_directories(Runtime + "/home");
}

Desktop::~Desktop() {
  // The helpers go before the folder, since their logs and sockets lie in it. The error code keeps
  // remove_all from throwing out of a destructor.
  Helpers.clear();
  std::error_code ignored;
  fs::remove_all(Runtime, ignored);
}

std::unique_ptr<X11::Process> Desktop::Start(const std::string& path,
                                             const std::vector<std::string>& arguments,
                                             const std::map<std::string, std::string>& extra) {
  // Nothing of the machine's own session leaks in: settings, caches and sockets are the
  // runtime folder's.
  std::map<std::string, std::string> environment = {
      {"XDG_RUNTIME_DIR", Runtime},
      {"HOME", Runtime + "/home"},
      {"XDG_CONFIG_HOME", Runtime + "/home/config"},
      {"XDG_CACHE_HOME", Runtime + "/home/cache"},
      {"XDG_DATA_HOME", Runtime + "/home/data"},
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", ""},
      {"DBUS_SESSION_BUS_ADDRESS", ""},
      {"QT_QPA_PLATFORM", ""},
  };
  // These come last, so a caller can fill in a variable blanked above, such as WAYLAND_DISPLAY.
  for (const auto& [name, value] : extra)
    environment[name] = value;
  // The log is named after the program alone: /usr/bin/dbus-daemon writes to dbus-daemon.log,
  // whichever bus it serves.
  const std::string log = Runtime + "/" + fs::path(path).filename().string() + ".log";
  return std::make_unique<X11::Process>(path, environment, log, arguments);
}

std::string Desktop::StartBus(const std::string& name) {
  const std::string socket = Runtime + "/" + name;
  // With --nofork the daemon stays the very process started here, so the handle in Helpers is the
  // bus itself and keeps it for the desktop's lifetime.
  Helpers.push_back(Start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile",
                                                   "--address=unix:path=" + socket}));
  return WaitForFile(socket, 20s) ? "unix:path=" + socket : "";
}

void Desktop::NeedQtEvents() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps references to argc and argv for as long as it lives, so they must be
  // static like the application.
  static int argc = 1;
  static char name[] = "pinorra_desktop_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

std::unique_ptr<X11::Process> Desktop::Run(const std::string& path,
                                           const std::map<std::string, std::string>& environment,
                                           const std::string& stderrFile,
                                           const std::vector<std::string>& arguments) {
  // Unlike Start, this adds no folders or blanks: the caller's environment and log file are passed
  // on as they are.
  return std::make_unique<X11::Process>(path, environment, stderrFile, arguments);
}

std::string Desktop::Said() const {
  return ReadText(LogFile);
}

std::string Desktop::AwaitSaid(const std::string& pattern, X11::Process& compositor) {
  const std::regex wanted(pattern);
  const auto until = std::chrono::steady_clock::now() + 60s;
  std::smatch found;
  std::string said;
  // The match holds iterators into the searched text, so the text lives in said, outside the loop,
  // until the group is returned. Searching comes before the checks below, so a line already in the
  // log is found even if the compositor has ended.
  while (!std::regex_search(said = Said(), found, wanted)) {
    if (std::chrono::steady_clock::now() > until || !compositor.Running()) return "";
    std::this_thread::sleep_for(100ms);
  }
  // The pattern needs a group of its own; without one this is empty, which reads as a failure.
  return found[1];
}

QImage Desktop::ShotWhen(const std::function<bool(const QImage&)>& shown,
                         std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  QImage shot = Screenshot();
  // The predicate is also handed null images, from a screen that could not be read, and must cope
  // with them. The result does not tell whether it held, so callers check the shot again.
  while (!shown(shot) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(300ms);
    shot = Screenshot();
  }
  return shot;
}

QDBusMessage CallOn(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& method,
                    const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  // Waits at most 30 seconds (30000 ms) and runs no event loop meanwhile.
  return bus.call(call, QDBus::Block, 30000);
}

bool Installed(const std::string& program) {
  // An absolute path is judged by itself; PATH is not searched for it.
  if (!program.empty() && program[0] == '/') return access(program.c_str(), X_OK) == 0;
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(path, folder, ':'))
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened adds no characters, which leaves the empty string.
  text << in.rdbuf();
  return text.str();
}

bool WaitForFile(const std::string& path, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // Existence is all that is checked: a file found here may still be empty.
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

}  // namespace Pinorra::Wayland
