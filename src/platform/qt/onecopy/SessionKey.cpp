#include "SessionKey.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/qt/start/WaylandSocket.h"

namespace Pinorra {

namespace {

// The X library's own socket folder: a path into it is the local display of that number.
constexpr char LocalSocketPrefix[] = "/tmp/.X11-unix/X";
// Longer display numbers are no display the X library would take.
constexpr std::size_t LongestNumber = 9;

bool IsNumber(const std::string& text) {
  if (text.empty() || text.size() > LongestNumber) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsSocket(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string LocalKey(const std::string& number) {
  return "x11-local-" + std::to_string(std::strtoul(number.c_str(), nullptr, 10));
}

// A display given as the path of the server's socket, with or without ".screen".
std::optional<std::string> SocketPathKey(const std::string& display) {
  std::string path = display;
  if (!IsSocket(path)) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || !IsNumber(path.substr(dot + 1))) return std::nullopt;
    path.resize(dot);
    if (!IsSocket(path)) return std::nullopt;
  }
  path = Canonical(path);
  const std::string prefix = LocalSocketPrefix;
  if (path.rfind(prefix, 0) == 0 && IsNumber(path.substr(prefix.size())))
    return LocalKey(path.substr(prefix.size()));
  return "x11-socket-" + path;
}

bool IsThisMachine(const std::string& protocol, const std::string& host) {
  // The X library takes a Unix socket for these, and a loopback address reaches the same
  // server through TCP.
  return protocol == "unix" || host.empty() || host == "unix" || host == "localhost" ||
         host == "127.0.0.1" || host == "::1";
}

}  // namespace

std::optional<std::string> X11DisplayKey(const std::string& display) {
  if (display.empty()) return std::nullopt;
  if (display[0] == '/')
    if (auto key = SocketPathKey(display)) return key;
  std::string rest = display, protocol;
  if (const std::size_t slash = rest.rfind('/'); slash != std::string::npos) {
    protocol = rest.substr(0, slash);
    rest.erase(0, slash + 1);
  }
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = rest.substr(0, colon);
  std::string number = rest.substr(colon + 1);
  if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
    if (!IsNumber(number.substr(dot + 1))) return std::nullopt;
    number.resize(dot);
  }
  if (!IsNumber(number)) return std::nullopt;
  for (char& c : host)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (IsThisMachine(protocol, host)) return LocalKey(number);
  return "x11-" + host + "-" + std::to_string(std::strtoul(number.c_str(), nullptr, 10));
}

std::optional<std::string> WaylandSocketKey(const std::string& waylandDisplay,
                                            const std::string& runtimeFolder) {
  const std::string path = WaylandSocketPath(waylandDisplay, runtimeFolder);
  if (path.empty()) return std::nullopt;
  return "wayland-" + Canonical(path);
}

}  // namespace Pinorra
