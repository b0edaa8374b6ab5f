#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pinorra {

Bitmap::Bitmap(int width, int height, std::uint32_t fill) {
  Resize(width, height, fill);
}

Bitmap::Bitmap(const Bitmap& other)
    : Dirty(other.Dirty),
      Rows(other.Rows),
      W(other.W),
      H(other.H),
      Own(other.Pixels, other.Pixels + static_cast<std::size_t>(other.W) * other.H),
      Pixels(Own.data()) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    Dirty = other.Dirty;
    Rows = other.Rows;
    W = other.W;
    H = other.H;
    Own.assign(other.Pixels, other.Pixels + static_cast<std::size_t>(W) * H);
    Pixels = Own.data();
  }
  return *this;
}

void Bitmap::Resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Form_Load sets the size twice, the second time to the same pixels at most DPIs: a new
  // block of 1.2 MB costs its page faults (a millisecond or more of the start).
  if (width == W && height == H && !InLentMemory()) {
    Dirty.MarkAll();
    return;
  }
  std::vector<std::uint32_t> next(static_cast<std::size_t>(width) * height, fill);
  for (int y = 0, rows = std::min(height, H); y < rows; ++y)
    std::copy_n(&Pixels[Index(0, y)], std::min(width, W),
                &next[static_cast<std::size_t>(y) * width]);
  Own.swap(next);
  Pixels = Own.data();
  W = width;
  H = height;
  Rows = CircleRows();
  Dirty.Resize(W, H);
  Dirty.MarkAll();
}

void Bitmap::MoveInto(std::uint32_t* lent) {
  const std::size_t n = static_cast<std::size_t>(W) * H;
  std::copy_n(Pixels, n, lent);
  Pixels = lent;
  std::vector<std::uint32_t>().swap(Own);
}

void Bitmap::MoveBack() {
  if (!InLentMemory()) return;
  Own.assign(Pixels, Pixels + static_cast<std::size_t>(W) * H);
  Pixels = Own.data();
}

void Bitmap::Fill(std::uint32_t pixel) {
  std::fill_n(Pixels, static_cast<std::size_t>(W) * H, pixel);
  Dirty.MarkAll();
}

void Bitmap::Dot(int x, int y, int pen, std::uint32_t pixel) {
  pen = PenWidth(pen);
  const int left = x - PenOffset(pen);
  const int top = y - PenOffset(pen);
  for (int row = std::max(top, 0), last = std::min(top + pen - 1, H - 1); row <= last; ++row)
    FillSpan(row, left, left + pen - 1, pixel);
}

void Bitmap::Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
  PINORRA_VERIFY(x0 >= -PlaceLimit && x0 <= PlaceLimit && y0 >= -PlaceLimit && y0 <= PlaceLimit);
  PINORRA_VERIFY(x1 >= -PlaceLimit && x1 <= PlaceLimit && y1 >= -PlaceLimit && y1 <= PlaceLimit);
  pen = PenWidth(pen);
  if (x0 == x1 && y0 == y1) {
    Dot(x0, y0, pen, pixel);
    return;
  }
  if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    ShallowLine(x0, y0, x1, y1, pen, pixel);
  } else {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    SteepLine(x0, y0, x1, y1, pen, pixel);
  }
}

namespace {

// Where a line's walk stands after n steps along its major axis, as if it had walked them
// one by one: the error starts at half the major length and loses the minor length a step,
// and each time it falls below zero the minor place moves on and it gains the major length
// back. So a walk can start at the image's edge, however far outside the line begins.
struct WalkPoint {
  int Minor;  // steps taken across
  int Error;
};
WalkPoint WalkAfter(long long n, long long major, long long minor) {
  const long long half = major / 2;
  const long long over = n * minor - half;
  const long long moves = over > 0 ? (over + major - 1) / major : 0;
  return {static_cast<int>(moves), static_cast<int>(half - n * minor + moves * major)};
}

}  // namespace

// Walks x from x0 to x1 a run at a time: each run of one y is a span, pen rows deep. Only
// the columns of the image are walked.
void Bitmap::ShallowLine(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
  const int off = PenOffset(pen);
  const int dx = x1 - x0;
  const int dy = std::abs(y1 - y0);
  const int sy = y1 >= y0 ? 1 : -1;
  const int top = std::min(y0, y1) - off;
  const int bottom = std::max(y0, y1) - off + pen - 1;
  const int first = std::max(x0, 0), last = std::min(x1, W - 1);
  if (first > last || bottom < 0 || top >= H) return;
  const bool inside = Inside(x0, top, x1, bottom);
  const WalkPoint start = WalkAfter(first - x0, dx, dy);
  int err = start.Error;
  int y = y0 + sy * start.Minor;
  for (int x = first; x <= last;) {
    // The run goes on until err, falling by dy a pixel, drops below zero.
    int end = dy == 0 ? last : x;
    err -= dy;
    while (err >= 0 && end < last) {
      ++end;
      err -= dy;
    }
    for (int row = y - off; row < y - off + pen; ++row) {
      if (inside) {
        Store(&Pixels[Index(x, row)], end - x + 1, pixel);
      } else {
        FillSpan(row, x, end, pixel);
      }
    }
    if (err < 0) {
      y += sy;
      err += dx;
    }
    x = end + 1;
  }
  if (inside) MarkBox(x0, top, x1, bottom);
}

// Walks y from y0 to y1, one span pen pixels wide per row. Only the rows of the image are
// walked.
void Bitmap::SteepLine(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
  const int off = PenOffset(pen);
  const int dx = std::abs(x1 - x0);
  const int dy = y1 - y0;
  const int sx = x1 >= x0 ? 1 : -1;
  const int left = std::min(x0, x1) - off;
  const int right = std::max(x0, x1) - off + pen - 1;
  if (!Inside(left, y0, right, y1)) {
    const int first = std::max(y0, 0), last = std::min(y1, H - 1);
    if (first > last || right < 0 || left >= W) return;
    const WalkPoint start = WalkAfter(first - y0, dy, dx);
    int err = start.Error;
    for (int y = first, x = x0 + sx * start.Minor; y <= last; ++y) {
      FillSpan(y, x - off, x - off + pen - 1, pixel);
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
    return;
  }
  int err = dy / 2;
  std::uint32_t* p = &Pixels[Index(x0 - off, y0)];
  auto walk = [&](auto paintRow) {
    for (int y = y0; y <= y1; ++y) {
      paintRow(p);
      p += W;
      err -= dx;
      if (err < 0) {
        p += sx;
        err += dy;
      }
    }
  };
  // The tree's flanks are long steep lines with a 2-pixel pen: worth a loop of their own.
  if (pen == 2) {
    walk([pixel](std::uint32_t* q) { q[0] = q[1] = pixel; });
  } else {
    walk([pixel, pen](std::uint32_t* q) { Store(q, pen, pixel); });
  }
  MarkBox(left, y0, right, y1);
}

const Bitmap::CircleRows& Bitmap::RowsOf(double cy, double r, int pen) {
  if (cy == Rows.Cy && r == Rows.R && pen == Rows.Pen) return Rows;
  const double outer = r + pen / 2.0;
  const double inner = r - pen / 2.0;
  const double outer2 = outer * outer;
  const double inner2 = inner > 0 ? inner * inner : 0.0;
  Rows.Cy = cy;
  Rows.R = r;
  Rows.Pen = pen;
  Rows.Top = std::max(0, FloorToInt(cy - outer - 0.5));
  Rows.Bottom = std::min(H - 1, CeilToInt(cy + outer - 0.5));
  Rows.Outer.clear();
  Rows.Inner.clear();
  for (int y = Rows.Top; y <= Rows.Bottom; ++y) {
    const double dy = y + 0.5 - cy;
    const double dy2 = dy * dy;
    Rows.Outer.push_back(dy2 < outer2 ? std::sqrt(outer2 - dy2) : -1.0);
    Rows.Inner.push_back(dy2 < inner2 ? std::sqrt(inner2 - dy2) : -1.0);
  }
  return Rows;
}

void Bitmap::Circle(double cx, double cy, double r, int pen, std::uint32_t pixel) {
  pen = PenWidth(pen);
  if (r < 1.0) {
    Dot(FloorToInt(cx), FloorToInt(cy), pen, pixel);
    return;
  }
  const CircleRows& rows = RowsOf(cy, r, pen);
  if (rows.Top > rows.Bottom) return;
  const double outer = r + pen / 2.0;
  const int leftmost = FloorToInt(cx - outer - 0.5) + 1;
  const int rightmost = CeilToInt(cx + outer - 0.5) - 1;
  const bool inside = Inside(leftmost, rows.Top, rightmost, rows.Bottom);
  auto span = [&](int y, int x0, int x1) {
    if (!inside) {
      FillSpan(y, x0, x1, pixel);
    } else if (x0 <= x1) {
      Store(&Pixels[Index(x0, y)], x1 - x0 + 1, pixel);
    }
  };
  for (int y = rows.Top; y <= rows.Bottom; ++y) {
    const double xo = rows.Outer[static_cast<std::size_t>(y - rows.Top)];
    if (xo < 0) continue;
    // Pixel x is inside when its centre x + 0.5 lies strictly within cx ± xo.
    const int left = FloorToInt(cx - xo - 0.5) + 1;
    const int right = CeilToInt(cx + xo - 0.5) - 1;
    const double xi = rows.Inner[static_cast<std::size_t>(y - rows.Top)];
    if (xi < 0) {
      span(y, left, right);
      continue;
    }
    const int holeLeft = FloorToInt(cx - xi - 0.5) + 1;
    const int holeRight = CeilToInt(cx + xi - 0.5) - 1;
    if (holeLeft > holeRight) {
      span(y, left, right);
      continue;
    }
    span(y, left, std::min(right, holeLeft - 1));
    span(y, std::max(left, holeRight + 1), right);
  }
  if (inside) MarkBox(leftmost, rows.Top, rightmost, rows.Bottom);
}

void Bitmap::Blit(const Bitmap& source, int sx, int sy, int dx, int dy, int w, int h) {
  // Worked out in 64 bits: the places may lie anywhere within the place limit.
  long long fromX = sx, fromY = sy, toX = dx, toY = dy, width = w, height = h;
  auto clipLow = [](long long& a, long long& b, long long& size) {
    const long long cut = std::max({0ll, -a, -b});
    a += cut;
    b += cut;
    size -= cut;
  };
  clipLow(fromX, toX, width);
  clipLow(fromY, toY, height);
  width = std::min({width, source.W - fromX, W - toX});
  height = std::min({height, source.H - fromY, H - toY});
  if (width <= 0 || height <= 0) return;
  const int x = static_cast<int>(toX), n = static_cast<int>(width);
  for (long long row = 0; row < height; ++row) {
    const int from = static_cast<int>(fromY + row), to = static_cast<int>(toY + row);
    std::copy_n(&source.Pixels[source.Index(static_cast<int>(fromX), from)], n,
                &Pixels[Index(x, to)]);
    Dirty.MarkSpan(to, x, x + n - 1);
  }
}

}  // namespace Pinorra
