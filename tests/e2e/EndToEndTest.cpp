// The real executables on a real X server (Xvfb), driven as a user drives them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <filesystem>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

std::set<std::pair<int, int>> Covered(const std::vector<X11::Rectangle>& shape, int width,
                                      int height) {
  std::set<std::pair<int, int>> pixels;
  for (const auto& r : shape)
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, height); ++y)
      for (int x = std::max(r.X, 0); x < std::min(r.X + r.Width, width); ++x)
        pixels.insert({x, y});
  return pixels;
}

// Where a window's shape and the painted tree part: empty when they cover the same pixels.
std::string Apart(const std::set<std::pair<int, int>>& shape,
                  const std::set<std::pair<int, int>>& painted) {
  std::string said;
  auto only = [&said](const auto& in, const auto& notIn, const char* where) {
    long count = 0;
    std::pair<int, int> first{};
    for (const auto& pixel : in)
      if (!notIn.count(pixel) && count++ == 0) first = pixel;
    if (count)
      said += std::to_string(count) + " pixels only " + where + ", the first at (" +
              std::to_string(first.first) + ", " + std::to_string(first.second) + "); ";
  };
  only(shape, painted, "in the window's shape");
  only(painted, shape, "in the painted tree");
  return said;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string said;
  for (const std::string& name : names)
    said += (said.empty() ? "" : " ") + name;
  return said.empty() ? "none" : said;
}

std::string Hex(std::uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pixel);
  return text;
}

// A 2 × 2 block of pixels at (x, y), as a failure tells it.
std::string Block(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * width + x;
  const std::size_t below = at + static_cast<std::size_t>(width);
  return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(pixels[at]) + " " +
         Hex(pixels[at + 1]) + " / " + Hex(pixels[below]) + " " + Hex(pixels[below + 1]);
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
  Process program = Launch(screen);
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  // The same pixels on every screen: 517 × 608 of canvas, a window 10 twips smaller.
  EXPECT_EQ(tree.Width, 516);
  EXPECT_EQ(tree.Height, 607);
  EXPECT_EQ(tree.X, (1280 - tree.Width) / 2);
  EXPECT_EQ(tree.Y, (1024 - tree.Height) / 2);
  auto shape = x.Shape(tree.Id);
  ASSERT_TRUE(shape) << Seen(x, program);
  EXPECT_EQ(Apart(Covered(*shape, tree.Width, tree.Height),
                  Testing::PaintedShape(GetParam().Tpp, tree.Width, tree.Height)),
            "");
  auto state = x.NetWmState(tree.Id);
  for (const char* skip : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    EXPECT_NE(std::find(state.begin(), state.end(), skip), state.end())
        << "_NET_WM_STATE: " << Listed(state);
  EXPECT_TRUE(program.Running()) << Seen(x, program);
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
  Process program = Launch(screen, {"Pinorra", {}, {{"QT_SCALE_FACTOR", "2"}}});
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  ASSERT_EQ(tree.Width, 2 * 516) << Seen(x, program);
  ASSERT_EQ(tree.Height, 2 * 607) << Seen(x, program);
  EXPECT_EQ(tree.X, 2 * ((1280 - 516) / 2));  // centred in Qt's pixels, then scaled
  EXPECT_EQ(tree.Y, 2 * ((800 - 607) / 2));
  auto shape = x.Shape(tree.Id);
  ASSERT_TRUE(shape) << Seen(x, program);
  std::set<std::pair<int, int>> doubled;
  for (const auto& [px, py] : Testing::PaintedShape(15, 516, 607))
    for (int i = 0; i < 4; ++i)
      doubled.insert({2 * px + i % 2, 2 * py + i / 2});
  const auto covered = Covered(*shape, tree.Width, tree.Height);
  EXPECT_EQ(Apart(covered, doubled), "");

  // Every change reaches the server in whole blocks, so any one picture will do.
  const auto pixels = x.WindowPixels(tree.Id, tree.Width, tree.Height);
  ASSERT_FALSE(pixels.empty());
  long blocks = 0, blurred = 0;
  std::string firstBlurred;
  for (const auto& [px, py] : covered) {
    if (px % 2 || py % 2) continue;
    const std::size_t at = static_cast<std::size_t>(py * tree.Width + px);
    const std::size_t below = at + static_cast<std::size_t>(tree.Width);
    ++blocks;
    const bool sharp = pixels[at] == pixels[at + 1] && pixels[at] == pixels[below] &&
                       pixels[at] == pixels[below + 1];
    if (!sharp && blurred++ == 0) firstBlurred = Block(pixels, tree.Width, px, py);
  }
  EXPECT_GT(blocks, 90000);
  EXPECT_EQ(blurred, 0) << "the first: " << firstBlurred;

  x.Click(tree.X + 2 * BaubleX, tree.Y + 2 * BaubleY);  // the About window comes up beside it
  EXPECT_TRUE(WaitFor([&] { return x.ViewableWindowsOf(program.Pid()).size() == 2; }))
      << Seen(x, program);
}

TEST(EndToEnd, ASecondCopyEndsWhileTheFirstGoesOn) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process first = Launch(screen);
  WindowInfo tree = WaitForTree(x, first);
  ASSERT_NE(tree.Id, 0u) << Seen(x, first);
  Process second = Launch(screen);
  second.Wait(10s);
  EXPECT_EQ(second.State(), "ended with 0") << Seen(x, second);
  auto windows = x.ViewableWindowsOf(first.Pid());
  ASSERT_EQ(windows.size(), 1u) << Seen(x, first);
  EXPECT_EQ(windows[0].Id, tree.Id) << Seen(x, first);
}

TEST(EndToEnd, FiveCopiesAtOnceLeaveExactlyOne) {
  VirtualScreen screen;
  Connection x(screen.Name());
  std::vector<std::unique_ptr<Process>> copies;
  for (int i = 0; i < 5; ++i)
    copies.push_back(std::unique_ptr<Process>(new Process(Launch(screen))));
  auto states = [&] {
    std::string said;
    for (auto& copy : copies)
      said += "\ncopy " + std::to_string(copy->Pid()) + ": " + copy->State();
    return said;
  };
  auto ended = [&] {
    int count = 0;
    for (auto& copy : copies)
      count += copy->Wait(0ms) == 0;
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return ended() == 4; }, 15s)) << states();
  // and the one left goes on to show its tree
  Process* left = nullptr;
  for (auto& copy : copies)
    if (copy->Running()) left = copy.get();
  ASSERT_NE(left, nullptr) << states();
  EXPECT_NE(WaitForTree(x, *left).Id, 0u) << Seen(x, *left);
  EXPECT_EQ(ended(), 4) << states();
}

TEST(EndToEnd, ACopyKilledOutrightDoesNotBlockTheNext) {
  VirtualScreen screen;
  Connection x(screen.Name());
  {
    Process first = Launch(screen);
    ASSERT_NE(WaitForTree(x, first).Id, 0u) << Seen(x, first);
    first.Signal(SIGKILL);
    first.Wait(5s);
    EXPECT_EQ(first.State(), "killed by signal " + std::to_string(SIGKILL));
  }
  Process next = Launch(screen);
  EXPECT_NE(WaitForTree(x, next).Id, 0u) << Seen(x, next);
}

TEST(EndToEnd, TheXServerGoingAwayEndsIt) {
  VirtualScreen screen;
  Process program = Launch(screen);
  {
    Connection x(screen.Name());  // closed before the server goes
    ASSERT_NE(WaitForTree(x, program).Id, 0u) << Seen(x, program);
  }
  screen.Stop();
  // Ended, rather than spinning on a dead connection, and says that it did not end by choice.
  // It ends as the connection breaks; the wait is long only for a loaded machine.
  const std::optional<int> status = program.Wait(10s);
  ASSERT_TRUE(status.has_value()) << "the program " << program.State();
  EXPECT_NE(*status, 0) << "the program " << program.State();
}

TEST(EndToEnd, TheOlderDesktopsBuildStartsToo) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process program = Launch(screen, {"PinorraWin98_ME_2000"});
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  EXPECT_EQ(tree.Width, 516) << Seen(x, program);
}

TEST(EndToEnd, TermIntAndHupEndItCleanly) {
  VirtualScreen screen;
  Connection x(screen.Name());
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Process program = Launch(screen);
    ASSERT_NE(WaitForTree(x, program).Id, 0u) << Seen(x, program);
    program.Signal(signal);
    program.Wait(5s);
    EXPECT_EQ(program.State(), "ended with 0") << "on signal " << signal << "\n"
                                               << Seen(x, program);
  }
}

// What the screen shows inside a window's shape against the window's own pixels: empty when
// they agree. The window repaints its live view, and the tree's flash comes and goes between
// two reads, so the check looks for a moment, within three seconds, when two reads around a
// screenshot agree with it; the pointer, which the screen shows too, moves out of the way.
std::string ScreenAgainstWindow(VirtualScreen& screen, Connection& x, const WindowInfo& window) {
  const auto shape = x.Shape(window.Id);
  if (!shape) return "the window is not shaped";
  x.MovePointer(0, 0);
  std::string last = "the window's pixels changed between every two reads";
  const bool agreed = WaitFor(
      [&] {
        const auto before = x.WindowPixels(window.Id, window.Width, window.Height);
        int width = 0, height = 0;
        const auto shown = screen.Screenshot(width, height);
        if (before.empty() || before != x.WindowPixels(window.Id, window.Width, window.Height))
          return false;
        for (const X11::Rectangle& r : *shape)
          for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int xx = r.X; xx < r.X + r.Width; ++xx) {
              const std::uint32_t want = before[static_cast<std::size_t>(y) * window.Width + xx];
              const std::uint32_t got =
                  shown[static_cast<std::size_t>(window.Y + y) * width + window.X + xx];
              if (want == got) continue;
              last = "at (" + std::to_string(xx) + ", " + std::to_string(y) + ") the window has " +
                     Hex(want) + ", the screen " + Hex(got);
              return false;
            }
        return true;
      },
      3s);
  return agreed ? "" : last;
}

std::uint32_t PixelOf(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<std::size_t>(y) * width + x];
}

// Whether the About window's own pixels still show the star its live view replaces.
bool ShowsStar(Connection& x, const WindowInfo& about,
               const std::vector<Testing::StarPixel>& star) {
  const auto pixels = x.WindowPixels(about.Id, about.Width, about.Height);
  if (pixels.empty()) return false;
  for (const Testing::StarPixel& p : star)
    if (PixelOf(pixels, about.Width, p.X, p.Y) != p.Colour) return false;
  return true;
}

std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The About window: 133 × 84 pixels, centred on the screen.
TEST(EndToEnd, TheAboutWindowOpensOnTheTreeAndItsButtonsWork) {
  const auto star = Testing::AboutStar();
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
  Process program = Launch(screen, {"Pinorra",
                                    {},
                                    {{"PATH", std::string(folder) + ":" + std::getenv("PATH")},
                                     {"QT_QPA_PLATFORM", ""},  // unset: the program chooses X
                                     {"QT_ENABLE_HIGHDPI_SCALING", "1"}}});
  WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  const int baubleX = tree.X + BaubleX, baubleY = tree.Y + BaubleY;

  // Beside the tree, outside its shape: the click goes through to what lies behind.
  EXPECT_TRUE(x.ClickReachesRoot(tree.X + 20, tree.Y + 300, 5s)) << Seen(x, program);
  EXPECT_FALSE(AboutWindow(x, program)) << Seen(x, program);

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); })) << Seen(x, program);
  WindowInfo about = *AboutWindow(x, program);
  EXPECT_EQ(about.Width, 133);
  EXPECT_EQ(about.Height, 84);
  EXPECT_EQ(about.X, (1280 - 133) / 2);
  ASSERT_TRUE(x.Shape(about.Id)) << Seen(x, program);  // rounded corners
  // once the live view's first ticks have replaced the star
  EXPECT_TRUE(WaitFor([&] { return ShowsStar(x, about, star); })) << Seen(x, program);
  EXPECT_TRUE(WaitFor([&] { return !ShowsStar(x, about, star); })) << Seen(x, program);
  EXPECT_EQ(ScreenAgainstWindow(screen, x, about), "");
  {
    int width = 0, height = 0;
    const auto shown = screen.Screenshot(width, height);
    const std::uint32_t end =
        PixelOf(shown, width, about.X + 1492 / 15 + 10, about.Y + 48 / 15 + 3);
    const std::uint32_t close = PixelOf(shown, width, about.X + CloseX, about.Y + CloseY);
    EXPECT_GT(end >> 16 & 0xFF, 150u) << Hex(end);  // red End button
    EXPECT_LT(end >> 8 & 0xFF, 80u) << Hex(end);
    EXPECT_GT(close >> 8 & 0xFF, 120u) << Hex(close);  // green Close button
    EXPECT_LT(close >> 16 & 0xFF, 100u) << Hex(close);
  }

  x.Click(about.X + CloseX, about.Y + CloseY);  // the green Close button
  EXPECT_TRUE(WaitFor([&] { return !AboutWindow(x, program); })) << Seen(x, program);

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); })) << Seen(x, program);
  about = *AboutWindow(x, program);
  x.Click(about.X + 66, about.Y + 40);  // the link
  EXPECT_TRUE(WaitFor([&] { return !AboutWindow(x, program); })) << Seen(x, program);
  const std::string expected = "1|https://pinorra.example|unset|1|";  // one argument: the address
  WaitFor([&] { return Slurp(record) == expected; });
  EXPECT_EQ(Slurp(record), expected) << Seen(x, program);

  x.Click(baubleX, baubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); })) << Seen(x, program);
  about = *AboutWindow(x, program);
  x.Click(about.X + 1492 / 15 + 10, about.Y + 48 / 15 + 10);  // the red End button
  program.Wait(5s);
  EXPECT_EQ(program.State(), "ended with 0") << Seen(x, program);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Pinorra
