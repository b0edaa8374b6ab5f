#pragma once

#include <cstdint>
#include <string>

#include "raster/Bitmap.h"
#include "raster/Surface.h"

namespace Pinorra::Testing {

// An image as rows of '#' (the ink) and '.' (anything else), for comparing with a small
// drawing in a test.
inline std::string Picture(const Bitmap& image, std::uint32_t ink) {
  std::string out;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x)
      out += image.Pixel(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Forty flakes of a 2-pixel pen at places of a seed, as the snow falls between passes.
inline void Snow(Surface& s, int seed) {
  s.DrawWidth = 2;
  for (int i = 0; i < 40; ++i)
    s.PSet(static_cast<float>((seed * 7 + i * 31) % 90) * 15,
           static_cast<float>((seed * 3 + i * 17) % 80) * 15, RGB(9, 9, 9));
}

}  // namespace Pinorra::Testing
