/*
 * Starts a Weston on its headless backend and reads its output back through the PNG files
 * weston-screenshooter saves. A failed start leaves its reason in Problem, which Started checks
 * before it waits for the socket, so Started comes before the first shot. Each Screenshot runs the
 * screenshooter anew in Runtime, the folder that also holds the socket, and ShotOnce builds on it.
 */
#include "HeadlessWeston.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

HeadlessWeston::HeadlessWeston(int scale, X x, Protocol protocol) : Desktop("weston") {
  Problem = Begin(scale, x, protocol);
}

std::string HeadlessWeston::Begin(int scale, X x, Protocol protocol) {
  for (const char* program : {"/usr/bin/weston", "weston-screenshooter"})
    if (!Installed(program))
      return std::string(program) + " is not installed (scripts/deps.sh installs weston)";
  std::vector<std::string> arguments = {"--backend=headless-backend.so",
                                        "--use-pixman",
                                        "--socket=wayland-pinorra",
                                        "--width=1280",
                                        "--height=1024",
                                        "--scale=" + std::to_string(scale),
                                        "--idle-time=0",
                                        "--debug"};
  if (x == X::XWayland) arguments.push_back("--xwayland");
  if (protocol == Protocol::Logged) arguments.push_back("--logger-scopes=log,proto");
  Compositor = Start("/usr/bin/weston", arguments);
  LogFile = Runtime + "/weston.log";
  // DISPLAY stays empty until XWayland's own is read from the log, so without XWayland no X
  // display is named here.
  Environment = {
      {"XDG_RUNTIME_DIR", Runtime}, {"WAYLAND_DISPLAY", "wayland-pinorra"}, {"DISPLAY", ""}};
  if (x == X::None) return "";
  // Weston names its XWayland display in its log, and starts it when a client comes.
  XDisplay = AwaitSaid("xserver listening on display (:[0-9]+)", *Compositor);
  if (XDisplay.empty()) return "weston did not start XWayland:\n" + Said();
  Environment["DISPLAY"] = XDisplay;
  return "";
}

HeadlessWeston::~HeadlessWeston() {
  Compositor.reset();
}

bool HeadlessWeston::Started() {
  // After a failed Begin this answers false at once; otherwise the socket has 30 s to appear.
  return Problem.empty() && Wayland::WaitForFile(Runtime + "/wayland-pinorra", 30s);
}

QImage HeadlessWeston::Screenshot() {
  // The loop after the shot takes the first PNG it meets, so older ones must go before the new one
  // is made.
  for (const auto& entry : fs::directory_iterator(Runtime))
    if (entry.path().extension() == ".png") fs::remove(entry.path());
  const std::string shoot =
      "cd '" + Runtime + "' && XDG_RUNTIME_DIR='" + Runtime +
      "' WAYLAND_DISPLAY=wayland-pinorra weston-screenshooter >/dev/null 2>&1";
  if (std::system(shoot.c_str()) != 0) return {};
  for (const auto& entry : fs::directory_iterator(Runtime))
    if (entry.path().extension() == ".png")
      return QImage(entry.path().c_str()).convertToFormat(QImage::Format_RGB32);
  return {};
}

QImage HeadlessWeston::ShotOnce(const std::function<bool(const QImage&)>& shown) {
  // The result is dropped: when shown never holds, a last shot is still returned for the caller to
  // judge.
  ShotWhen(shown, 30s);
  std::this_thread::sleep_for(1s);
  return Screenshot();
}

}  // namespace Pinorra::Wayland
