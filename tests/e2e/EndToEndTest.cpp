// The real executables on a real X server (Xvfb), driven as a user drives them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "PaintedTree.h"
#include "Scenario.h"
#include "X11Session.h"
#include "shell/WindowShaping.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;
using namespace X11::Scenario;

const std::string Bin = BinDir();

std::set<std::pair<int, int>> Covered(const std::vector<X11::Rectangle>& shape, int width,
                                      int height) {
  std::set<std::pair<int, int>> pixels;
  for (const auto& r : shape)
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, height); ++y)
      for (int x = std::max(r.X, 0); x < std::min(r.X + r.Width, width); ++x)
        pixels.insert({x, y});
  return pixels;
}

struct DpiCase {
  int Dpi;
  double Tpp;
};

class TreeOnScreen : public ::testing::TestWithParam<DpiCase> {};

TEST_P(TreeOnScreen, ShapedToThePaintedPixelsCentredAndOffTheTaskbar) {
  VirtualScreen screen;
  Connection x(screen.Name());
  if (GetParam().Dpi != 96) x.SetXftDpi(GetParam().Dpi);
  Process program(Bin + "/Pinorra", Session(screen));
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u);
  // The same pixels on every screen: 517 × 608 of canvas, a window 10 twips smaller.
  EXPECT_EQ(tree.Width, 516);
  EXPECT_EQ(tree.Height, 607);
  EXPECT_EQ(tree.X, (1280 - tree.Width) / 2);
  EXPECT_EQ(tree.Y, (1024 - tree.Height) / 2);
  auto shape = x.Shape(tree.Id);
  ASSERT_TRUE(shape);
  EXPECT_EQ(Covered(*shape, tree.Width, tree.Height),
            Testing::PaintedShape(GetParam().Tpp, tree.Width, tree.Height));
  auto state = x.NetWmState(tree.Id);
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_PAGER"), state.end());
  EXPECT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, TreeOnScreen,
                         ::testing::Values(DpiCase{96, 15}, DpiCase{120, 12}, DpiCase{144, 10}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.Dpi); });

// With Qt scaling windows by two (QT_SCALE_FACTOR, as set for a high-density screen), the
// tree stands twice as large in device pixels, cut to its shape scaled alike, and every
// canvas pixel is a sharp 2 × 2 block: no second, smoothing scaling.
TEST(EndToEnd, AtTwiceTheDevicePixelsTheTreeIsScaledSharplyAndStillClickable) {
  VirtualScreen screen(2560, 1600);  // the tree stands whole on it
  Connection x(screen.Name());
  auto environment = Session(screen);
  environment["QT_SCALE_FACTOR"] = "2";
  Process program(Bin + "/Pinorra", environment);
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u);
  ASSERT_EQ(tree.Width, 2 * 516);
  ASSERT_EQ(tree.Height, 2 * 607);
  EXPECT_EQ(tree.X, 2 * ((1280 - 516) / 2));  // centred in Qt's pixels, then scaled
  EXPECT_EQ(tree.Y, 2 * ((800 - 607) / 2));
  auto shape = x.Shape(tree.Id);
  ASSERT_TRUE(shape);
  std::set<std::pair<int, int>> doubled;
  for (const auto& [px, py] : Testing::PaintedShape(15, 516, 607))
    for (int i = 0; i < 4; ++i)
      doubled.insert({2 * px + i % 2, 2 * py + i / 2});
  const auto covered = Covered(*shape, tree.Width, tree.Height);
  EXPECT_EQ(covered, doubled);

  // Every change reaches the server in whole blocks, so any one picture will do.
  const auto pixels = x.WindowPixels(tree.Id, tree.Width, tree.Height);
  ASSERT_FALSE(pixels.empty());
  long blocks = 0, blurred = 0;
  for (const auto& [px, py] : covered) {
    if (px % 2 || py % 2) continue;
    const std::size_t at = static_cast<std::size_t>(py * tree.Width + px);
    const std::size_t below = at + static_cast<std::size_t>(tree.Width);
    ++blocks;
    blurred += pixels[at] != pixels[at + 1] || pixels[at] != pixels[below] ||
               pixels[at] != pixels[below + 1];
  }
  EXPECT_GT(blocks, 90000);
  EXPECT_EQ(blurred, 0);

  x.Click(tree.X + 2 * BaubleX, tree.Y + 2 * BaubleY);  // the About window comes up beside it
  EXPECT_TRUE(WaitFor([&] { return x.ViewableWindowsOf(program.Pid()).size() == 2; }));
}

TEST(EndToEnd, ASecondCopyEndsWhileTheFirstGoesOn) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process first(Bin + "/Pinorra", Session(screen));
  WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u);
  Process second(Bin + "/Pinorra", Session(screen));
  EXPECT_EQ(second.Wait(10s), 0);
  EXPECT_TRUE(first.Running());
  auto windows = x.ViewableWindowsOf(first.Pid());
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Id, tree.Id);
}

TEST(EndToEnd, FiveCopiesAtOnceLeaveExactlyOne) {
  VirtualScreen screen;
  std::vector<std::unique_ptr<Process>> copies;
  for (int i = 0; i < 5; ++i)
    copies.push_back(std::make_unique<Process>(Bin + "/Pinorra", Session(screen)));
  const auto until = std::chrono::steady_clock::now() + 15s;
  int ended = 0;
  while (ended < 4 && std::chrono::steady_clock::now() < until) {
    ended = 0;
    for (auto& copy : copies)
      ended += copy->Wait(0ms) == 0;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(ended, 4);
  std::this_thread::sleep_for(1s);  // and the one left stays
  int running = 0;
  for (auto& copy : copies)
    running += copy->Running();
  EXPECT_EQ(running, 1);
}

TEST(EndToEnd, ACopyKilledOutrightDoesNotBlockTheNext) {
  VirtualScreen screen;
  Connection x(screen.Name());
  {
    Process first(Bin + "/Pinorra", Session(screen));
    ASSERT_NE(WaitForTree(x, first).Id, 0u);
    first.Signal(SIGKILL);
    EXPECT_EQ(first.Wait(5s), 128 + SIGKILL);
  }
  Process next(Bin + "/Pinorra", Session(screen));
  EXPECT_NE(WaitForTree(x, next).Id, 0u);
}

TEST(EndToEnd, TheXServerGoingAwayEndsItWithinASecond) {
  VirtualScreen screen;
  Process program(Bin + "/Pinorra", Session(screen));
  {
    Connection x(screen.Name());  // closed before the server goes
    ASSERT_NE(WaitForTree(x, program).Id, 0u);
  }
  screen.Stop();
  const std::optional<int> status = program.Wait(1s);
  ASSERT_TRUE(status.has_value());  // ended, rather than spinning on a dead connection
  EXPECT_NE(*status, 0);            // and says that it did not end by choice
}

TEST(EndToEnd, TheOlderDesktopsBuildStartsToo) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process program(Bin + "/PinorraWin98_ME_2000", Session(screen));
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u);
  EXPECT_EQ(tree.Width, 516);
}

TEST(EndToEnd, TermIntAndHupEndItCleanly) {
  VirtualScreen screen;
  Connection x(screen.Name());
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Process program(Bin + "/Pinorra", Session(screen));
    ASSERT_NE(WaitForTree(x, program).Id, 0u);
    program.Signal(signal);
    EXPECT_EQ(program.Wait(5s), 0) << signal;
  }
}

// The About window: 133 × 84 pixels, centred on the screen.
// What the screen shows inside a window's shape equals the window's own pixels. The window
// repaints its live view, and the tree's flash comes and goes between two reads, so the check
// looks for a moment, within three seconds, when two reads around a screenshot agree with it;
// the pointer, which the screen shows too, moves out of the way.
bool ScreenShowsWindow(VirtualScreen& screen, Connection& x, const WindowInfo& window) {
  const auto shape = x.Shape(window.Id);
  if (!shape) return false;
  x.MovePointer(0, 0);
  return WaitFor(
      [&] {
        const auto before = x.WindowPixels(window.Id, window.Width, window.Height);
        int width = 0, height = 0;
        const auto shown = screen.Screenshot(width, height);
        if (before.empty() || before != x.WindowPixels(window.Id, window.Width, window.Height))
          return false;
        for (const X11::Rectangle& r : *shape)
          for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int xx = r.X; xx < r.X + r.Width; ++xx)
              if (shown[static_cast<std::size_t>(window.Y + y) * width + window.X + xx] !=
                  before[static_cast<std::size_t>(y) * window.Width + xx])
                return false;
        return true;
      },
      3s);
}

std::uint32_t PixelOf(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<std::size_t>(y) * width + x];
}

TEST(EndToEnd, TheAboutWindowOpensOnTheTreeAndItsButtonsWork) {
  VirtualScreen screen;
  Connection x(screen.Name());
  char folder[] = "/tmp/pinorra-handler-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string record = std::string(folder) + "/opened";
  {
    std::ofstream handler(std::string(folder) + "/xdg-open");
    // What it was given, and the environment it found: the user's own, not Qt's start-up
    // settings of the program.
    handler << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" \"${QT_QPA_PLATFORM-unset}\" "
               "\"${QT_ENABLE_HIGHDPI_SCALING-unset}\" >> '"
            << record << "'\n";
  }
  chmod((std::string(folder) + "/xdg-open").c_str(), 0755);
  auto environment = Session(screen);
  environment["PATH"] = std::string(folder) + ":" + std::getenv("PATH");
  environment["QT_QPA_PLATFORM"] = "";  // unset: the program chooses X itself
  environment["QT_ENABLE_HIGHDPI_SCALING"] = "1";
  Process program(Bin + "/Pinorra", environment);
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u);
  const int baubleX = tree.X + BaubleX, baubleY = tree.Y + BaubleY;

  x.Click(tree.X + 20, tree.Y + 300);  // beside the tree: outside its shape
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(AboutWindow(x, program));

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }));
  WindowInfo about = *AboutWindow(x, program);
  EXPECT_EQ(about.Width, 133);
  EXPECT_EQ(about.Height, 84);
  EXPECT_EQ(about.X, (1280 - 133) / 2);
  ASSERT_TRUE(x.Shape(about.Id));      // rounded corners
  std::this_thread::sleep_for(700ms);  // the live view's first ticks
  EXPECT_TRUE(ScreenShowsWindow(screen, x, about));
  {
    int width = 0, height = 0;
    const auto shown = screen.Screenshot(width, height);
    const std::uint32_t end =
        PixelOf(shown, width, about.X + 1492 / 15 + 10, about.Y + 48 / 15 + 3);
    const std::uint32_t close = PixelOf(shown, width, about.X + CloseX, about.Y + CloseY);
    EXPECT_GT(end >> 16 & 0xFF, 150u) << std::hex << end;  // red End button
    EXPECT_LT(end >> 8 & 0xFF, 80u) << std::hex << end;
    EXPECT_GT(close >> 8 & 0xFF, 120u) << std::hex << close;  // green Close button
    EXPECT_LT(close >> 16 & 0xFF, 100u) << std::hex << close;
  }

  x.Click(about.X + CloseX, about.Y + CloseY);  // the green Close button
  EXPECT_TRUE(WaitFor([&] { return !AboutWindow(x, program); }));

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }));
  about = *AboutWindow(x, program);
  x.Click(about.X + 66, about.Y + 40);  // the link
  EXPECT_TRUE(WaitFor([&] { return !AboutWindow(x, program); }));
  const std::string expected = "1|https://pinorra.example|unset|1|";  // one argument: the address
  std::string said;
  WaitFor([&] {
    std::ifstream in(record);
    said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return said == expected;
  });
  EXPECT_EQ(said, expected);

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }));
  about = *AboutWindow(x, program);
  x.Click(about.X + 1492 / 15 + 10, about.Y + 48 / 15 + 10);  // the red End button
  EXPECT_EQ(program.Wait(5s), 0);
  std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
}  // namespace Pinorra
