/*
 * Settles which Qt platforms the program will ask for and tests, before Qt starts, whether one of
 * them can open its display. ChooseWindowSystem takes the names from the command line, then the
 * environment, then the session; WindowSystemProblem tries them in order, and QtArguments hands a
 * choice made here on to Qt. A successful X test leaves its connection open in a variable of this
 * file, so LetGoOfTheCheckedDisplay has to be called later to close it.
 */
#include "WindowSystem.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "InstalledPlatforms.h"
#include "PlatformChoice.h"
#include "StartEnvironment.h"
#include "WaylandSocket.h"

namespace Pinorra {

namespace {

xcb_connection_t* CheckedDisplay = nullptr;

// Qt's form: names with their arguments after colons, tried in turn, as in "wayland;xcb".
std::vector<std::string> PlatformNames(const std::string& setting) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= setting.size()) {
    const std::size_t end = std::min(setting.find(';', start), setting.size());
    // Both searches are cut off at the end of this name, so a colon in a later one does not count:
    // in "xcb;vnc:size=9" the first colon is at 7 but end is 3, and the name is "xcb".
    std::string name = setting.substr(start, std::min(setting.find(':', start), end) - start);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

std::string XProblem(const std::string& display) {
  if (display.empty()) {
    return EnvironmentValue("WAYLAND_DISPLAY").empty()
               ? "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"
               : "cannot open an X display: DISPLAY is not set";
  }
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
  // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
  // setup is read only without one. The screen test turns down a display such as ":0.1" on a
  // server with one screen, as 1 < 1 is false.
  const bool opened = xcb_connection_has_error(connection) == 0 &&
                      screen < xcb_setup_roots_length(xcb_get_setup(connection));
  if (!opened) {
    xcb_disconnect(connection);
    return "cannot open the display '" + display + "'";
  }
  // A server whose last client leaves resets, and refuses connections meanwhile: the one
  // tried stays open until Qt has its own.
  if (CheckedDisplay) xcb_disconnect(CheckedDisplay);
  CheckedDisplay = connection;
  return "";
}

// As the Wayland client library finds its compositor: a socket handed down, else the named
// socket.
std::string WaylandProblem() {
  if (!EnvironmentValue("WAYLAND_SOCKET").empty()) return "";
  const std::string display = EnvironmentValue("WAYLAND_DISPLAY");
  const std::string path = WaylandSocketPath(display, EnvironmentValue("XDG_RUNTIME_DIR"));
  if (path.empty())
    return "cannot open the Wayland display '" + (display.empty() ? "wayland-0" : display) +
           "': XDG_RUNTIME_DIR is not set";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its closing zero, which the zeroed address already supplies.
  if (path.size() >= sizeof(address.sun_path))
    return "cannot open the Wayland display '" + path + "': the path is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool opened =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return opened ? "" : "cannot open the Wayland display '" + path + "'";
}

}  // namespace

WindowSystem ChooseWindowSystem(int argc, char** argv) {
  std::string platform;
  WindowSystem system{{}, EnvironmentValue("DISPLAY"), {}};
  // Stops one short of the end, since an option needs a value after it; where one is repeated, the
  // last counts.
  for (int i = 1; i + 1 < argc; ++i) {
    const char* option = argv[i];
    if (std::strncmp(option, "--", 2) == 0) ++option;
    if (std::strcmp(option, "-platform") == 0)
      platform = argv[++i];
    else if (std::strcmp(option, "-display") == 0)
      system.XDisplay = argv[++i];
  }
  if (platform.empty()) platform = EnvironmentValue("QT_QPA_PLATFORM");
  if (platform.empty()) {
    SessionFacts session = ReadSessionFacts();
    // A display given by -display counts as X even where DISPLAY is unset.
    session.HasX = !system.XDisplay.empty();
    platform = ChoosePlatform(session);
    if (platform.empty()) platform = session.HasWayland ? "wayland" : "xcb";
    // Filled only when neither the options nor the environment named a platform, so QtArguments
    // leaves a user's own request alone.
    system.Chosen = platform;
  }
  system.Platforms = PlatformNames(platform);
  return system;
}

// One usable name is enough: the empty answer comes back at once, whatever failed before it.
std::string WindowSystemProblem(const WindowSystem& system) {
  std::string problems;
  bool unknown = false;
  for (const std::string& name : system.Platforms) {
    std::string problem;
    if (!HasPlatform(name)) {
      problem = "Qt has no platform '" + name + "'";
      unknown = true;
    } else if (name == "xcb")
      problem = XProblem(system.XDisplay);
    else if (name.rfind("wayland", 0) == 0)
      problem = WaylandProblem();
    // Any other platform (offscreen, vnc, ...) opens no display of the user's to fail on.
    if (problem.empty()) return "";
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  if (unknown) {
    std::string names;
    for (const std::string& name : InstalledPlatforms())
      names += (names.empty() ? "" : ", ") + name;
    problems += "; it has " + (names.empty() ? std::string("none") : names);
  }
  return problems;
}

void LetGoOfTheCheckedDisplay() {
  if (CheckedDisplay) xcb_disconnect(CheckedDisplay);
  CheckedDisplay = nullptr;
}

std::vector<std::string> QtArguments(int argc, char** argv, const WindowSystem& system) {
  std::vector<std::string> arguments(argv, argv + argc);
  // The program's name has to stay first, so the pair goes in behind it.
  if (!system.Chosen.empty())
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {"-platform", system.Chosen});
  return arguments;
}

}  // namespace Pinorra
