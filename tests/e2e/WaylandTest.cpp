// Pinorra on a native Wayland session: a headless Weston, Qt's Wayland platform, and the
// desktop read back with Weston's screenshooter.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "Scenario.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Counts {
  long Tree = 0;        // bright tree green
  long Background = 0;  // the canvas's own dark green, which the desktop must never show
};

Counts CountColours(const QImage& shot) {
  Counts c;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      c.Tree += qGreen(p) >= 150 && qRed(p) < 120 && qBlue(p) < 120;
      c.Background += qRed(p) == 0 && qGreen(p) == 64 && qBlue(p) == 0;
    }
  return c;
}

TEST(Wayland, NativelyOnlyTheTreeShowsAndByDefaultItTakesX) {
  char folder[] = "/tmp/pinorra-wayland-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);  // mode 0700, as a runtime folder must be
  const std::string runtime = folder;
  const std::map<std::string, std::string> session = {
      {"XDG_RUNTIME_DIR", runtime}, {"WAYLAND_DISPLAY", "wayland-pinorra"}, {"DISPLAY", ""}};
  X11::Process weston("/usr/bin/weston", session, runtime + "/weston.log",
                      {"--backend=headless-backend.so", "--use-pixman", "--socket=wayland-pinorra",
                       "--width=1280", "--height=1024", "--idle-time=0", "--debug"});
  ASSERT_TRUE(X11::Scenario::WaitFor([&] { return fs::exists(runtime + "/wayland-pinorra"); }))
      << "weston did not start";
  auto environment = session;
  environment["QT_QPA_PLATFORM"] = "wayland";
  const std::string log = runtime + "/pinorra.log";
  X11::Process program(X11::Scenario::BinDir() + "/Pinorra", environment, log);

  // The splash first, then the tree: shoot until the tree is there, and once more a second
  // later, when it stands shaped.
  const std::string shoot =
      "cd '" + runtime + "' && XDG_RUNTIME_DIR='" + runtime +
      "' WAYLAND_DISPLAY=wayland-pinorra weston-screenshooter >/dev/null 2>&1";
  auto screenshot = [&] {
    for (const auto& entry : fs::directory_iterator(runtime))
      if (entry.path().extension() == ".png") fs::remove(entry.path());
    Counts counts;
    if (std::system(shoot.c_str()) != 0) return counts;
    for (const auto& entry : fs::directory_iterator(runtime))
      if (entry.path().extension() == ".png") counts = CountColours(QImage(entry.path().c_str()));
    return counts;
  };
  Counts seen;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until && seen.Tree < 20000) {
    std::this_thread::sleep_for(500ms);
    seen = screenshot();
  }
  std::this_thread::sleep_for(1s);
  seen = screenshot();
  EXPECT_GT(seen.Tree, 20000) << "the tree did not come up";
  // Opaque around the tree, the window would show ~150,000 pixels of its dark green.
  EXPECT_LT(seen.Background, 200) << "the window is not see-through outside the tree";
  EXPECT_TRUE(program.Running());
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(5s), 0);
  if (HasFailure()) {
    std::ifstream said(log);
    std::cerr << "what the program said:\n" << said.rdbuf() << '\n';
  }

  // With an X server beside the compositor, as XWayland is, and no platform asked for, the
  // program takes X: its shaped tree comes up there.
  X11::VirtualScreen screen;
  X11::Connection x(screen.Name());
  auto desktop = session;
  desktop["DISPLAY"] = screen.Name();
  desktop["XDG_SESSION_TYPE"] = "wayland";
  desktop["QT_QPA_PLATFORM"] = "";
  X11::Process second(X11::Scenario::BinDir() + "/Pinorra", desktop);
  EXPECT_NE(X11::Scenario::WaitForTree(x, second).Id, 0u);
  fs::remove_all(runtime);
}

}  // namespace
}  // namespace Pinorra
