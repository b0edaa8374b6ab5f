#include "WindowShaping.h"

#include <algorithm>

#include "WindowsCalls.h"

namespace Pinorra {

RegionHandle RegionFromPicture(RegionTable& regions, const Surface& picture) {
  const Bitmap& image = picture.Image();
  // Whole pixels while the canvas measures in pixels, as its caller sets it; held to the
  // picture in any case, so that a scan in twips cannot read past its rows.
  const int w = std::min(static_cast<int>(picture.ScaleWidth()), image.Width());
  const int h = std::min(static_cast<int>(picture.ScaleHeight()), image.Height());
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
  return regions.Add(Region::FromBanded(std::move(runs)));
}

void Command17_Click(Window& form) {
  // Controls with no visibility (the timers) refuse, and the walk goes on.
  for (Control* control : form.Controls())
    if (control->Name != "Picture1") control->SetVisible(false);
}

void Command13_Click(MainWindowShell& shell) {
  shell.Canvas.Mode = ScaleMode::Pixels;
  RegionHandle region = RegionFromPicture(shell.Regions, shell.Canvas);
  SetWindowRgn(shell.Regions, shell.Form, region, true);
  shell.Sys.DoEvents();
  shell.Canvas.Mode = ScaleMode::Twips;
  shell.Sys.DoEvents();
}

void Command18_Click(MainWindowShell& shell) {
  Command17_Click(shell.Form);
  Command13_Click(shell);
}

}  // namespace Pinorra
