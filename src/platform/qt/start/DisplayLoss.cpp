#include "DisplayLoss.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Pinorra {

namespace {

// Filled before any handler may run, read only afterwards.
bool Watched = false;
xcb_connection_t* Connection = nullptr;  // Qt's, once it has one
sockaddr_un Socket{};                    // the display's socket in the file system
sockaddr_un Abstract{};  // the same name in the abstract namespace, as Linux servers listen
socklen_t AbstractSize = 0;
char Line[256] = "";
struct sigaction Before[NSIG];

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
// How often, and how far apart, a display that seems there is looked at again: a dying
// server stops listening within milliseconds of closing its clients.
constexpr int GoingLooks = 60;
constexpr long GoingLookApartNs = 5'000'000;  // 5 ms: 300 ms in all

// ":1", ":1.0", "unix:1": a server on this machine, whose sockets can be tried. Another host
// cannot be tried from a signal handler, and its loss shows as Qt's broken connection.
bool LocalDisplayNumber(const std::string& display, std::string& number) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return false;
  number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

// Only a socket nobody listens on, or none at all, is a server gone. A server that is
// stopped or too busy to take connections leaves its queue full: that one is there, and the
// probe never waits on it.
bool Answers(const sockaddr_un& address, socklen_t size) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;  // cannot tell: as if it answered
  const bool refused = connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 &&
                       (errno == ECONNREFUSED || errno == ENOENT);
  close(fd);
  return !refused;
}

// A crash while the display is there is a crash: it goes on to the handler before ours (the
// sanitizer's) or the default, with its core.
void OnCrash(int signal) {
  if (TheDisplayIsGoing()) EndForTheLostDisplay();
  sigaction(signal, &Before[signal], nullptr);
}

// Xlib's own word on a broken connection, three lines and an exit, before Qt has put its
// handler in place (and Qt's ends in Xlib's).
int OnXlibIoError(Display*) {
  EndForTheLostDisplay();
}

}  // namespace

void EndQuietlyWhenTheDisplayGoes(const std::string& program, const std::string& display) {
  std::snprintf(Line, sizeof Line, "%s: lost the connection to the X display '%s'\n",
                program.c_str(), display.c_str());
  std::string number;
  if (LocalDisplayNumber(display, number)) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    Socket.sun_family = Abstract.sun_family = AF_UNIX;
    std::memcpy(Socket.sun_path, path.c_str(), path.size() + 1);
    std::memcpy(Abstract.sun_path + 1, path.c_str(), path.size());
    AbstractSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    Watched = true;
  }
  XSetIOErrorHandler(OnXlibIoError);
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  for (int signal : CrashSignals)
    sigaction(signal, &action, &Before[signal]);
}

void WatchTheConnection(xcb_connection_t* connection) {
  Connection = connection;
}

bool TheDisplayWent() {
  // Reading the connection's error is a field read, which a signal handler may do.
  if (Connection && xcb_connection_has_error(Connection) != 0) return true;
  return Watched && !Answers(Socket, sizeof Socket) && !Answers(Abstract, AbstractSize);
}

bool TheDisplayIsGoing() {
  for (int look = 0; look < GoingLooks; ++look) {
    if (TheDisplayWent()) return true;
    if (!Watched) return false;
    const timespec apart{0, GoingLookApartNs};
    nanosleep(&apart, nullptr);
  }
  return false;
}

void EndForTheLostDisplay() {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Line, std::strlen(Line));
  _exit(1);
}

}  // namespace Pinorra
