// What reaches the screen, and when: read from Xvfb's framebuffer about once a millisecond.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FramebufferWatch.h"
#include "PaintedTree.h"
#include "Scenario.h"
#include "X11Session.h"

// Xlib last: its macros would clash with the program's names.
#include <X11/Xlib.h>

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using X11::Connection;
using X11::FramebufferWatch;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;
using namespace X11::Scenario;

constexpr std::uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF;

std::string Described(const std::vector<FramebufferWatch::Change>& changes) {
  std::string said;
  char line[64];
  for (const auto& c : changes) {
    std::snprintf(line, sizeof line, "%6.1f ms %08X\n",
                  std::chrono::duration<double, std::milli>(c.At).count(), c.Colour);
    said += line;
  }
  return said;
}

// A red dot that stands for 50 ms before it turns blue, once a second: each red must have
// been on the screen. Under load the watch itself may miss one, so one pair seen whole will
// do; five frames a second would show no red at all.
TEST(Presents, TwoChangesFiftyMillisecondsApartBothReachTheScreen) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process program = Launch(screen, {"tests/pinorra_close_changes", {"50"}});
  const WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  x.MovePointer(0, 0);
  FramebufferWatch screenNow(screen.FramebufferFile());
  const auto changes = screenNow.Watch(tree.X + BaubleX, tree.Y + BaubleY, 5s);
  int pairs = 0;
  for (std::size_t i = 1; i < changes.size(); ++i)
    pairs += changes[i - 1].Colour == Red && changes[i].Colour == Blue;
  EXPECT_GE(pairs, 1) << Described(changes);
  EXPECT_TRUE(program.Running()) << Seen(x, program);
}

// Once a second one handler turns a dot red, yields, and turns it blue and green by turns.
// Red that stands for less than a frame, inside the handler, need not reach the screen, and
// shows in no more than half of the handlers (a loaded machine may stretch one past a frame);
// red that stands for 100 ms, the handler yielding all the while, shows; and so does each
// handler's last colour.
TEST(Presents, APictureShowsWhenItStandsForAFrameEvenInsideOneHandler) {
  const struct {
    const char* YieldMs;
    bool RedShows;
  } cases[] = {{"0", false}, {"100", true}};
  for (const auto& c : cases) {
    VirtualScreen screen;
    Connection x(screen.Name());
    Process program = Launch(screen, {"tests/pinorra_close_changes", {"yield", c.YieldMs}});
    const WindowInfo tree = WaitForTree(x, program);
    ASSERT_NE(tree.Id, 0u) << Seen(x, program);
    x.MovePointer(0, 0);
    FramebufferWatch screenNow(screen.FramebufferFile());
    const auto changes = screenNow.Watch(tree.X + BaubleX, tree.Y + BaubleY, 6s);
    int reds = 0, ends = 0;
    for (std::size_t i = 1; i < changes.size(); ++i) {
      reds += changes[i].Colour == Red;
      ends += changes[i - 1].Colour != changes[i].Colour && changes[i].Colour != Red;
    }
    EXPECT_GE(ends, 3) << c.YieldMs << "\n" << Described(changes);
    if (c.RedShows)
      EXPECT_GE(reds, 1) << c.YieldMs << "\n" << Described(changes);
    else
      EXPECT_LE(reds * 2, ends) << c.YieldMs << "\n" << Described(changes);
    EXPECT_TRUE(program.Running()) << Seen(x, program);
  }
}

// A dot turns red while another window covers it: once uncovered, the tree shows it, painted
// afresh from the picture rather than from what Qt painted last.
TEST(Presents, WhatChangedUnderACoveringWindowShowsOnceItGoes) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Process program = Launch(screen, {"tests/pinorra_close_changes", {"once", "500"}});
  const WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  x.MovePointer(0, 0);
  const int dotX = tree.X + BaubleX, dotY = tree.Y + BaubleY;
  Display* dpy = x.Raw();
  const ::Window cover =
      XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), dotX - 20, dotY - 20, 40, 40, 0, 0, 0);
  XSetWindowAttributes unmanaged{};
  unmanaged.override_redirect = True;
  XChangeWindowAttributes(dpy, cover, CWOverrideRedirect, &unmanaged);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  FramebufferWatch screenNow(screen.FramebufferFile());
  // The dot turns red under the cover, half a second after the tree stood, and the program
  // has had some frames to show it.
  ASSERT_TRUE(WaitFor([&] { return program.Said().find("some frames") != std::string::npos; }))
      << Seen(x, program);
  EXPECT_NE(screenNow.Pixel(dotX, dotY), Red);
  XUnmapWindow(dpy, cover);
  XSync(dpy, False);
  EXPECT_TRUE(WaitFor([&] { return screenNow.Pixel(dotX, dotY) == Red; }, 2s))
      << std::hex << screenNow.Pixel(dotX, dotY);
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);
}

// The canvas as the mirror hook wrote it, 0xFFRRGGBB a pixel; empty when it cannot be read.
std::vector<std::uint32_t> ReadPpm(const std::string& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::uint32_t& pixel : pixels) {
    unsigned char rgb[3];
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return {};
    pixel = 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
  }
  return pixels;
}

// After seconds of the animation and the snow, what the screen shows inside the tree's shape
// is the canvas, pixel for pixel: no change went missing on its way to the screen. Under a
// compositor the tree's window is see-through beside its shape and takes its changes in
// bands of its own.
void TheScreenShowsTheCanvas(bool composited) {
  char folder[] = "/tmp/pinorra-mirror-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/canvas.ppm";
  VirtualScreen screen;
  Connection x(screen.Name());
  std::optional<Process> compositor;
  if (composited) {
    compositor.emplace("/usr/bin/picom", Session(screen), std::string(folder) + "/picom.log",
                       std::vector<std::string>{"--backend", "xrender"});
    const Atom selection = XInternAtom(x.Raw(), "_NET_WM_CM_S0", False);
    ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(x.Raw(), selection) != None; }, 20s))
        << "picom: " << compositor->State() << "\n"
        << compositor->Said();
  }
  Process program = Launch(screen, {"tests/pinorra_close_changes", {"mirror", file}});
  const WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  x.MovePointer(0, 0);
  // written once the animation and the snow have each ticked ten times
  std::ofstream(file + ".ask").put('\n');
  ASSERT_TRUE(WaitFor([&] { return std::ifstream(file).good(); }, 40s)) << Seen(x, program);
  // The compositor draws the last changes at its next frame.
  if (composited) std::this_thread::sleep_for(500ms);
  int canvasWidth = 0, canvasHeight = 0;
  const auto canvas = ReadPpm(file, canvasWidth, canvasHeight);
  ASSERT_FALSE(canvas.empty()) << file << " is no picture";
  const auto shape = x.Shape(tree.Id);
  ASSERT_TRUE(shape) << Seen(x, program);
  int width = 0, height = 0;
  const auto shown = screen.Screenshot(width, height);
  long compared = 0, differ = 0;
  std::string first;
  for (const X11::Rectangle& r : *shape)
    for (int y = r.Y; y < r.Y + r.Height && y < std::min(tree.Height, canvasHeight); ++y)
      for (int px = r.X; px < r.X + r.Width && px < std::min(tree.Width, canvasWidth); ++px) {
        const std::uint32_t want = canvas[static_cast<std::size_t>(y) * canvasWidth + px];
        const std::uint32_t got = shown[static_cast<std::size_t>(tree.Y + y) * width + tree.X + px];
        ++compared;
        if (want != got && differ++ == 0) {
          char said[96];
          std::snprintf(said, sizeof said, "first at (%d, %d): canvas %08X, screen %08X", px, y,
                        want, got);
          first = said;
        }
      }
  EXPECT_GT(compared, 90000);
  EXPECT_EQ(differ, 0) << first;
  std::filesystem::remove_all(folder);
}

TEST(Presents, AfterAnimationAndSnowTheScreenShowsTheCanvas) {
  TheScreenShowsTheCanvas(false);
}

TEST(Presents, AfterAnimationAndSnowTheScreenShowsTheCanvasUnderACompositor) {
  TheScreenShowsTheCanvas(true);
}

// The About window opens on its star, and the live view replaces it with its timer's first
// tick. How long the star stood is printed: a figure, not a bound, as a loaded machine may
// stretch it.
TEST(Presents, TheLiveViewReplacesTheStarOnItsFirstTick) {
  const auto star = Testing::AboutStar();
  VirtualScreen screen;
  Connection x(screen.Name());
  Process program = Launch(screen);
  const WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  FramebufferWatch screenNow(screen.FramebufferFile());
  const int left = (1280 - 133) / 2, top = (1024 - 84) / 2;  // centred on the screen
  auto showsStar = [&] {
    for (const Testing::StarPixel& p : star)
      if (screenNow.Pixel(left + p.X, top + p.Y) != p.Colour) return false;
    return true;
  };
  ASSERT_FALSE(showsStar());
  x.Click(tree.X + BaubleX, tree.Y + BaubleY);
  x.MovePointer(0, 0);
  using Clock = std::chrono::steady_clock;
  const auto clicked = Clock::now();
  std::optional<Clock::time_point> starShown, viewShown;
  while (!viewShown && Clock::now() - clicked < 5s) {
    const bool shows = showsStar();
    if (shows && !starShown) starShown = Clock::now();
    if (!shows && starShown) viewShown = Clock::now();
    std::this_thread::sleep_for(1ms);  // the watch's pace, as FramebufferWatch looks
  }
  ASSERT_TRUE(starShown) << "the About window's star never reached the screen; "
                         << Seen(x, program);
  ASSERT_TRUE(viewShown) << "the live view never replaced the star; " << Seen(x, program);
  const long long stood =
      std::chrono::duration_cast<std::chrono::milliseconds>(*viewShown - *starShown).count();
  std::printf("the star stood for %lld ms\n", stood);
  const auto about = AboutWindow(x, program);
  ASSERT_TRUE(about) << Seen(x, program);
  EXPECT_EQ(about->X, left);
  EXPECT_EQ(about->Y, top);
}

}  // namespace
}  // namespace Pinorra
