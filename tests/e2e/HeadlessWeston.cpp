#include "HeadlessWeston.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Scenario.h"

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

HeadlessWeston::HeadlessWeston(int scale) {
  char folder[] = "/tmp/pinorra-wayland-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");  // 0700, as a runtime folder must be
  Runtime = folder;
  Environment = {
      {"XDG_RUNTIME_DIR", Runtime}, {"WAYLAND_DISPLAY", "wayland-pinorra"}, {"DISPLAY", ""}};
  Compositor = std::make_unique<X11::Process>(
      "/usr/bin/weston", Environment, Runtime + "/weston.log",
      std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman",
                               "--socket=wayland-pinorra", "--width=1280", "--height=1024",
                               "--scale=" + std::to_string(scale), "--idle-time=0", "--debug"});
}

HeadlessWeston::~HeadlessWeston() {
  Compositor.reset();
  fs::remove_all(Runtime);
}

bool HeadlessWeston::Started() {
  return X11::Scenario::WaitFor([&] { return fs::exists(Runtime + "/wayland-pinorra"); });
}

QImage HeadlessWeston::Screenshot() {
  for (const auto& entry : fs::directory_iterator(Runtime))
    if (entry.path().extension() == ".png") fs::remove(entry.path());
  const std::string shoot =
      "cd '" + Runtime + "' && XDG_RUNTIME_DIR='" + Runtime +
      "' WAYLAND_DISPLAY=wayland-pinorra weston-screenshooter >/dev/null 2>&1";
  if (std::system(shoot.c_str()) != 0) return {};
  for (const auto& entry : fs::directory_iterator(Runtime))
    if (entry.path().extension() == ".png") return QImage(entry.path().c_str());
  return {};
}

QImage HeadlessWeston::ShotOnce(const std::function<bool(const QImage&)>& shown) {
  QImage shot;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until && !shown(shot)) {
    std::this_thread::sleep_for(500ms);
    shot = Screenshot();
  }
  std::this_thread::sleep_for(1s);
  return Screenshot();
}

}  // namespace Pinorra::Wayland
