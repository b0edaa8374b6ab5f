// Pinorra as the executable starts it, writing down the pictures it shows from a given second
// on, for the floor replay (floor_replay.cpp): a picture is the canvas as a timer's handler
// leaves it, and the log keeps only the pixels that differ from the picture before. The file:
//   header   "PNRP", canvas width and height, the window's shape as rectangles in canvas
//            pixels (a count, then left, top, right, bottom each), the whole first picture;
//   pictures each its time after the first (nanoseconds), a count of row runs, then each run
//            (row, first column, past-last column) and its pixels.
// Every number is 32 bits of the host's order but the times, which are 64. For
// bench/steady.sh; the program itself keeps no log. Usage: pinorra_picture_log FILE FROM_S
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MonotonicClock.h"
#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"

namespace {

using namespace Pinorra;
using Bench::MonotonicNs;

class PictureLog {
 public:
  PictureLog(std::FILE* file, long long fromNs) : File(file), FromNs(fromNs) {}

  // After a handler that may have drawn: the picture as it now stands.
  void Look(const Form1& form) {
    const long long now = MonotonicNs();
    if (now < FromNs) return;
    const Bitmap& picture = form.State.Tree.Canvas.Image();
    const auto width = static_cast<std::size_t>(picture.Width());
    const std::size_t pixels = width * static_cast<std::size_t>(picture.Height());
    if (Last.empty()) {
      Start = now;
      WriteHeader(form, picture);
      Last.assign(picture.Data(), picture.Data() + pixels);
      return;
    }
    if (Last.size() != pixels) std::abort();  // the canvas keeps its size in the steady scene
    Runs.clear();
    Changed.clear();
    for (int y = 0; y < picture.Height(); ++y) {
      const std::uint32_t* row = picture.Row(y);
      std::uint32_t* kept = Last.data() + static_cast<std::size_t>(y) * width;
      if (std::memcmp(row, kept, 4 * width) == 0) continue;
      for (std::size_t x = 0; x < width;) {
        if (row[x] == kept[x]) {
          ++x;
          continue;
        }
        const std::size_t first = x;
        while (x < width && row[x] != kept[x])
          ++x;
        Runs.insert(Runs.end(), {static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(first),
                                 static_cast<std::uint32_t>(x)});
        Changed.insert(Changed.end(), row + first, row + x);
      }
      std::memcpy(kept, row, 4 * width);
    }
    if (Runs.empty()) return;
    const std::int64_t at = now - Start;
    const auto count = static_cast<std::uint32_t>(Runs.size() / 3);
    Write(&at, sizeof at);
    Write(&count, sizeof count);
    // Each run and its pixels, in the order the replay reads them.
    std::size_t from = 0;
    for (std::size_t i = 0; i < Runs.size(); i += 3) {
      const std::size_t n = Runs[i + 2] - Runs[i + 1];
      Write(&Runs[i], 3 * sizeof(std::uint32_t));
      Write(Changed.data() + from, 4 * n);
      from += n;
    }
    std::fflush(File);  // the program ends without flushing
  }

 private:
  void WriteHeader(const Form1& form, const Bitmap& picture) {
    Write("PNRP", 4);
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(picture.Width()),
                                   static_cast<std::uint32_t>(picture.Height())};
    Write(size, sizeof size);
    // The canvas stands at the window's top left corner, so the window's shape is in its pixels.
    std::vector<std::int32_t> shape;
    if (const auto& region = form.State.Form.Shape())
      for (const Rect& r : region->Rectangles())
        shape.insert(shape.end(), {r.Left, r.Top, r.Right, r.Bottom});
    const auto rects = static_cast<std::uint32_t>(shape.size() / 4);
    Write(&rects, sizeof rects);
    Write(shape.data(), 4 * shape.size());
    Write(picture.Data(), 4 * static_cast<std::size_t>(picture.Width()) * picture.Height());
  }
  void Write(const void* data, std::size_t bytes) {
    if (bytes && std::fwrite(data, 1, bytes, File) != bytes) std::abort();
  }

  std::FILE* File;
  long long FromNs;
  long long Start = 0;
  std::vector<std::uint32_t> Last;
  std::vector<std::uint32_t> Runs;
  std::vector<std::uint32_t> Changed;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pinorra_picture_log FILE FROM_S\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  PictureLog log(file, MonotonicNs() + static_cast<long long>(std::atof(argv[2]) * 1e9));
  int qtArgc = 1;
  auto platform = MakeQtPlatform(qtArgc, argv, "Pinorra");
  Module1 program(*platform, BuildVariant::Pinorra);
  platform->Dispatch([&] { program.Main(); });
  Form1& form = program.Form1Slot.Get();
  // A handler can run inside another's yields: the picture is the one the outer one leaves.
  int depth = 0;
  for (Timer* timer : {&form.TimerMain, &form.TimerAnimTree}) {
    timer->OnTimer = [&form, &log, &depth, tick = timer->OnTimer] {
      ++depth;
      tick();
      if (--depth == 0) log.Look(form);
    };
  }
  return platform->Run();
}
