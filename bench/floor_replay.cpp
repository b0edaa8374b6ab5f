// The floor of the steady scene's cost: a client that shows the pictures pinorra_picture_log
// wrote down, at the times they came, in a window of the same shape, and does no more than
// any program showing them must: it copies only the pixels that change into memory shared
// with the X server and puts them once a picture, clipped to them (runs of equal columns on
// following rows make one rectangle). It writes a picture only once the server has read the
// last one. The log starts over when it runs out. For bench/steady.sh.
// Usage: pinorra_floor_replay FILE SCALE SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "MonotonicClock.h"

namespace {

using Pinorra::Bench::MonotonicNs;

struct Run {
  std::uint32_t Y, X0, X1;
  const std::uint32_t* Pixels;
};

struct Picture {
  std::int64_t AtNs;
  std::vector<Run> Runs;
};

struct Log {
  std::vector<char> Bytes;
  std::uint32_t Width = 0, Height = 0;
  std::vector<XRectangle> Shape;
  const std::uint32_t* First = nullptr;
  std::vector<Picture> Pictures;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "pinorra_floor_replay: %s\n", what);
  std::exit(1);
}

// The log read whole; its pixels are used where they lie.
Log Read(const char* path, int scale) {
  Log log;
  std::ifstream in(path, std::ios::binary);
  log.Bytes.assign(std::istreambuf_iterator<char>(in), {});
  std::size_t at = 0;
  auto take = [&](std::size_t bytes) {
    if (log.Bytes.size() - at < bytes) Fail("the log ends early");
    const char* p = log.Bytes.data() + at;
    at += bytes;
    return p;
  };
  auto u32 = [&] {
    std::uint32_t v;
    std::memcpy(&v, take(4), 4);
    return v;
  };
  if (log.Bytes.size() < 4 || std::memcmp(take(4), "PNRP", 4) != 0) Fail("no picture log");
  log.Width = u32();
  log.Height = u32();
  for (std::uint32_t n = u32(); n > 0; --n) {
    std::int32_t r[4];
    std::memcpy(r, take(sizeof r), sizeof r);
    log.Shape.push_back({static_cast<short>(r[0] * scale), static_cast<short>(r[1] * scale),
                         static_cast<unsigned short>((r[2] - r[0]) * scale),
                         static_cast<unsigned short>((r[3] - r[1]) * scale)});
  }
  log.First = reinterpret_cast<const std::uint32_t*>(take(4 * std::size_t{log.Width} * log.Height));
  while (at < log.Bytes.size()) {
    Picture picture;
    std::memcpy(&picture.AtNs, take(8), 8);
    for (std::uint32_t n = u32(); n > 0; --n) {
      Run run{u32(), u32(), u32(), nullptr};
      if (run.Y >= log.Height || run.X0 >= run.X1 || run.X1 > log.Width) Fail("a run lies outside");
      run.Pixels = reinterpret_cast<const std::uint32_t*>(take(4 * std::size_t{run.X1 - run.X0}));
      picture.Runs.push_back(run);
    }
    log.Pictures.push_back(std::move(picture));
  }
  if (log.Pictures.empty()) Fail("the log holds no change");
  return log;
}

void SleepUntil(long long ns) {
  const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

// Pixels from to the shared image, each a block of scale × scale.
void Store(XImage& image, int scale, std::uint32_t y, std::uint32_t x, const std::uint32_t* from,
           std::size_t n) {
  const auto stride = static_cast<std::size_t>(image.bytes_per_line) / 4;
  auto* to = reinterpret_cast<std::uint32_t*>(image.data) + y * scale * stride + x * scale;
  if (scale == 1) {
    std::memcpy(to, from, 4 * n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    std::fill_n(to + i * scale, scale, from[i]);
  for (int row = 1; row < scale; ++row)
    std::memcpy(to + row * stride, to, 4 * n * scale);
}

// The runs as rectangles: a run with the columns of one that reaches the row above
// lengthens it.
void Boxes(const Picture& picture, int scale, std::vector<XRectangle>& boxes) {
  boxes.clear();
  std::vector<std::size_t> reaching, next;  // the rectangles down to the row before, by column
  std::uint32_t row = 0;
  for (std::size_t i = 0; i < picture.Runs.size();) {
    const std::uint32_t y = picture.Runs[i].Y;
    if (y != row + 1) reaching.clear();
    row = y;
    next.clear();
    std::size_t above = 0;
    for (; i < picture.Runs.size() && picture.Runs[i].Y == y; ++i) {
      const Run& r = picture.Runs[i];
      const auto x = static_cast<short>(r.X0 * scale);
      const auto w = static_cast<unsigned short>((r.X1 - r.X0) * scale);
      while (above < reaching.size() && boxes[reaching[above]].x < x)
        ++above;
      if (above < reaching.size() && boxes[reaching[above]].x == x &&
          boxes[reaching[above]].width == w) {
        XRectangle& box = boxes[reaching[above]];
        box.height = static_cast<unsigned short>(box.height + scale);
        next.push_back(reaching[above++]);
      } else {
        next.push_back(boxes.size());
        boxes.push_back({x, static_cast<short>(y * scale), w, static_cast<unsigned short>(scale)});
      }
    }
    reaching.swap(next);
  }
}

// The window the pictures show in, shaped as the program's, and its shared image, which
// holds the first picture and stands on the screen.
struct Screen {
  Display* X = nullptr;
  Window Target = 0;
  GC Gc = nullptr;
  XImage* Image = nullptr;
  int Width = 0, Height = 0;
};

Screen Open(const Log& log, int scale) {
  Screen s;
  s.X = XOpenDisplay(nullptr);
  if (!s.X || !XShmQueryExtension(s.X)) Fail("no X server that shares memory");
  const int screen = DefaultScreen(s.X);
  if (DefaultDepth(s.X, screen) != 24) Fail("the screen is not of 24 bits");
  s.Width = static_cast<int>(log.Width) * scale;
  s.Height = static_cast<int>(log.Height) * scale;
  s.Target =
      XCreateSimpleWindow(s.X, RootWindow(s.X, screen), (DisplayWidth(s.X, screen) - s.Width) / 2,
                          (DisplayHeight(s.X, screen) - s.Height) / 2,
                          static_cast<unsigned>(s.Width), static_cast<unsigned>(s.Height), 0, 0, 0);
  if (!log.Shape.empty())
    XShapeCombineRectangles(s.X, s.Target, ShapeBounding, 0, 0,
                            const_cast<XRectangle*>(log.Shape.data()),
                            static_cast<int>(log.Shape.size()), ShapeSet, Unsorted);
  static XShmSegmentInfo segment{};  // the image keeps a pointer to it
  s.Image = XShmCreateImage(s.X, DefaultVisual(s.X, screen), 24, ZPixmap, nullptr, &segment,
                            static_cast<unsigned>(s.Width), static_cast<unsigned>(s.Height));
  if (!s.Image || s.Image->bits_per_pixel != 32) Fail("the server takes no 32-bit pixels");
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(s.Image->bytes_per_line) * s.Height,
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) Fail("no shared memory");
  segment.shmaddr = s.Image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    Fail("no shared memory");
  }
  segment.readOnly = True;
  XShmAttach(s.X, &segment);
  XSync(s.X, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  for (std::uint32_t y = 0; y < log.Height; ++y)
    Store(*s.Image, scale, y, 0, log.First + y * log.Width, log.Width);
  s.Gc = XCreateGC(s.X, s.Target, 0, nullptr);
  XSetGraphicsExposures(s.X, s.Gc, False);
  XSelectInput(s.X, s.Target, ExposureMask);
  XMapWindow(s.X, s.Target);
  XEvent event;
  do
    XNextEvent(s.X, &event);
  while (event.type != Expose);
  XShmPutImage(s.X, s.Target, s.Gc, s.Image, 0, 0, 0, 0, static_cast<unsigned>(s.Width),
               static_cast<unsigned>(s.Height), False);
  XSync(s.X, False);
  return s;
}

// Each picture at its time from now on, round after round, until seconds have passed.
void Replay(const Log& log, const Screen& s, int scale, double seconds) {
  const int completion = XShmGetEventBase(s.X) + ShmCompletion;
  const long long start = MonotonicNs();
  const long long end = start + static_cast<long long>(seconds * 1e9);
  const long long length = log.Pictures.back().AtNs + 1;
  std::vector<XRectangle> boxes;
  bool putPending = false;
  for (long long round = 0;; ++round) {
    for (const Picture& picture : log.Pictures) {
      const long long at = start + round * length + picture.AtNs;
      if (at >= end) return;
      SleepUntil(at);
      // The server may still be reading the last picture's pixels: those of this one wait.
      XEvent event;
      while (putPending) {
        XNextEvent(s.X, &event);
        putPending = event.type != completion;
      }
      int left = s.Width, top = s.Height, right = 0, bottom = 0;
      for (const Run& r : picture.Runs) {
        Store(*s.Image, scale, r.Y, r.X0, r.Pixels, r.X1 - r.X0);
        left = std::min(left, static_cast<int>(r.X0) * scale);
        right = std::max(right, static_cast<int>(r.X1) * scale);
        top = std::min(top, static_cast<int>(r.Y) * scale);
        bottom = std::max(bottom, static_cast<int>(r.Y + 1) * scale);
      }
      Boxes(picture, scale, boxes);
      XSetClipRectangles(s.X, s.Gc, 0, 0, boxes.data(), static_cast<int>(boxes.size()), Unsorted);
      XShmPutImage(s.X, s.Target, s.Gc, s.Image, left, top, left, top,
                   static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), True);
      XFlush(s.X);
      putPending = true;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pinorra_floor_replay FILE SCALE SECONDS\n");
    return 2;
  }
  const int scale = std::max(1, std::atoi(argv[2]));
  const Log log = Read(argv[1], scale);
  Replay(log, Open(log, scale), scale, std::atof(argv[3]));
  return 0;
}
