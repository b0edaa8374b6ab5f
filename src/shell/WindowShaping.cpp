#include "WindowShaping.h"

#include "platform/WindowsCalls.h"

namespace Pinorra {

namespace {

// Builds the region as runs are closed: the first run becomes the region, every later
// one is merged in and freed at once.
struct RunCollector {
  Platform& Sys;
  RegionHandle Accumulated = 0;

  void Close(int start, int y, int end) {
    RegionHandle run = CreateRectRgn(Sys, start, y, end, y + 1);
    if (Accumulated == 0) {
      Accumulated = run;
      return;
    }
    CombineRgn(Sys, Accumulated, Accumulated, run, RGN_OR);
    DeleteObject(Sys, run);
  }
};

}  // namespace

RegionHandle RegionFromPicture(Platform& sys, const Surface& picture) {
  const Bitmap& image = picture.Image();
  const int w = static_cast<int>(picture.ScaleWidth());
  const int h = static_cast<int>(picture.ScaleHeight());
  if (w <= 0 || h <= 0) return 0;
  // The scan reads the persistent image's memory row by row rather than pixel by pixel;
  // the runs, and so the region, are the same.
  const std::uint32_t key = image.Data()[0];
  RunCollector runs{sys};
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.Data() + static_cast<std::size_t>(y) * image.Width();
    int x = 0;
    while (x < w) {
      while (x < w && row[x] == key)
        ++x;
      if (x == w) break;
      const int start = x;
      while (x < w && row[x] != key)
        ++x;
      // A run that reaches the last column closes with the row, at right edge w.
      runs.Close(start, y, x);
    }
  }
  return runs.Accumulated;
}

void Command17_Click(Form1State& s) {
  // Controls with no visibility (the timers) refuse, and the walk goes on.
  for (Control* control : s.Form.Controls())
    if (control->Name != "Picture1") control->SetVisible(false);
}

void Command13_Click(Form1State& s) {
  s.Canvas.Mode = ScaleMode::Pixels;
  RegionHandle region = RegionFromPicture(s.Sys, s.Canvas);
  SetWindowRgn(s.Sys, s.Form, region, true);
  s.Sys.DoEvents();
  s.Canvas.Mode = ScaleMode::Twips;
  s.Sys.DoEvents();
}

void Command18_Click(Form1State& s) {
  Command17_Click(s);
  Command13_Click(s);
}

}  // namespace Pinorra
