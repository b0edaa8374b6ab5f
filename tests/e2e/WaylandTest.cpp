// Pinorra on a native Wayland session: a headless Weston, Qt's Wayland platform, and the
// desktop read back with Weston's screenshooter.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessWeston.h"
#include "Scenario.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using Wayland::HeadlessWeston;
using Wayland::IsTreeGreen;

struct Counts {
  long Tree = 0;        // bright tree green
  long Background = 0;  // the canvas's own dark green, which the desktop must never show
};

Counts CountColours(const QImage& shot) {
  Counts c;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      c.Tree += IsTreeGreen(p);
      c.Background += qRed(p) == 0 && qGreen(p) == 64 && qBlue(p) == 0;
    }
  return c;
}

void PrintLogOnFailure(X11::Process& program) {
  if (!::testing::Test::HasFailure()) return;
  std::cerr << "the program " << program.State() << "; it said:\n" << program.Said() << '\n';
}

TEST(Wayland, AskedForWaylandOnlyTheTreeShows) {
  HeadlessWeston weston;
  ASSERT_TRUE(weston.Started()) << "weston did not start";
  auto environment = weston.Environment;
  environment["QT_QPA_PLATFORM"] = "wayland";
  X11::Process program = X11::Scenario::Launch(environment, weston.Runtime);

  const Counts seen = CountColours(
      weston.ShotOnce([](const QImage& shot) { return CountColours(shot).Tree >= 20000; }));
  EXPECT_GT(seen.Tree, 20000) << "the tree did not come up";
  // Opaque around the tree, the window would show ~150,000 pixels of its dark green.
  EXPECT_LT(seen.Background, 200) << "the window is not see-through outside the tree";
  EXPECT_TRUE(program.Running());
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(5s), 0);
  PrintLogOnFailure(program);
}

// On an output that Weston scales by two, Qt draws the window at twice the pixels: every
// canvas pixel of the tree is a sharp 2 × 2 block, where the compositor scaling a picture
// of single pixels would blur it.
TEST(Wayland, OnAnOutputScaledByTwoTheTreeIsSharp) {
  HeadlessWeston weston(2);
  ASSERT_TRUE(weston.Started()) << "weston did not start";
  auto environment = weston.Environment;
  environment["QT_QPA_PLATFORM"] = "wayland";
  X11::Process program = X11::Scenario::Launch(environment, weston.Runtime);
  const QImage shot =
      weston.ShotOnce([](const QImage& shot) { return CountColours(shot).Tree >= 4 * 20000; });
  ASSERT_GT(CountColours(shot).Tree, 4 * 20000) << "the tree did not come up at twice the size";
  long blocks = 0, blurred = 0;
  for (int y = 0; y + 1 < shot.height(); y += 2)
    for (int x = 0; x + 1 < shot.width(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      if (!IsTreeGreen(p)) continue;
      ++blocks;
      blurred +=
          p != shot.pixel(x + 1, y) || p != shot.pixel(x, y + 1) || p != shot.pixel(x + 1, y + 1);
    }
  EXPECT_GT(blocks, 20000);
  EXPECT_EQ(blurred, 0);
  EXPECT_TRUE(program.Running());
  PrintLogOnFailure(program);
}

}  // namespace
}  // namespace Pinorra
