#include "WindowShaping.h"

#include "platform/WindowsCalls.h"

namespace Pinorra {

RegionHandle RegionFromPicture(Platform& sys, const Surface& picture) {
  const Bitmap& image = picture.Image();
  const int w = static_cast<int>(picture.ScaleWidth());
  const int h = static_cast<int>(picture.ScaleHeight());
  if (w <= 0 || h <= 0) return 0;
  // The scan reads the persistent image's memory row by row, and gathers the runs before
  // making one region of them: the same pixels as merging run by run, in one allocation.
  const std::uint32_t key = image.Data()[0];
  std::vector<Rect> runs;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.Row(y);
    int x = 0;
    while (x < w) {
      x = Bitmap::SkipEqual(row, x, w, key);
      if (x == w) break;
      const int start = x;
      x = Bitmap::SkipDifferent(row, x, w, key);
      // A run that reaches the last column closes with its row, at right edge w.
      runs.push_back({start, y, x, y + 1});
    }
  }
  if (runs.empty()) return 0;
  return sys.Regions.Add(Region::FromBanded(std::move(runs)));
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
