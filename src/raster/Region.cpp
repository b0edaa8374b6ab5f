#include "Region.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Pinorra {

namespace {

using Span = std::pair<int, int>;  // [left, right)

// Sorts and joins overlapping or touching spans.
void MergeSpans(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end());
  std::size_t out = 0;
  for (const Span& s : spans) {
    if (out > 0 && s.first <= spans[out - 1].second) {
      spans[out - 1].second = std::max(spans[out - 1].second, s.second);
    } else {
      spans[out++] = s;
    }
  }
  spans.resize(out);
}

// Appends one band, or stretches the band above when it has the same spans and touches.
void AddBand(std::vector<Rect>& rects, int top, int bottom, const std::vector<Span>& spans) {
  if (spans.empty() || top >= bottom) return;
  // Find the band above: the last run of rectangles that share one top.
  std::size_t end = rects.size();
  std::size_t begin = end;
  while (begin > 0 && rects[begin - 1].Top == (end ? rects[end - 1].Top : 0))
    --begin;
  bool same = end > 0 && rects[end - 1].Bottom == top && end - begin == spans.size();
  for (std::size_t i = 0; same && i < spans.size(); ++i)
    same = rects[begin + i].Left == spans[i].first && rects[begin + i].Right == spans[i].second;
  if (same) {
    for (std::size_t i = begin; i < end; ++i)
      rects[i].Bottom = bottom;
    return;
  }
  for (const Span& s : spans)
    rects.push_back({s.first, top, s.second, bottom});
}

}  // namespace

Region::Region(const Rect& rect) {
  if (!rect.Empty()) Rects.push_back(rect);
}

Region Region::RoundRect(int width, int height, int ellipseWidth, int ellipseHeight) {
  Region region;
  if (width <= 0 || height <= 0) return region;
  const double a = std::min(ellipseWidth, width) / 2.0;
  const double b = std::min(ellipseHeight, height) / 2.0;
  for (int y = 0; y < height; ++y) {
    // Distance of the row's centre from the nearer horizontal edge's ellipse centre.
    const double fromEdge = std::min(y + 0.5, height - (y + 0.5));
    int inset = 0;
    if (b > 0 && fromEdge < b) {
      const double t = (b - fromEdge) / b;
      inset = static_cast<int>(std::lround(a - a * std::sqrt(std::max(0.0, 1.0 - t * t))));
    }
    AddBand(region.Rects, y, y + 1, {{inset, width - inset}});
  }
  return region;
}

Region Region::FromBanded(std::vector<Rect> rects) {
  Region region;
  region.Rects = std::move(rects);
  return region;
}

bool Region::TryAppend(const Rect& rect) {
  if (Rects.empty()) {
    Rects.push_back(rect);
    return true;
  }
  Rect& last = Rects.back();
  if (rect.Top == last.Top && rect.Bottom == last.Bottom && rect.Left >= last.Right) {
    if (rect.Left == last.Right) {
      last.Right = rect.Right;
    } else {
      Rects.push_back(rect);
    }
    return true;
  }
  // A new band below; it is not joined with the band above, so that the next rectangle
  // of the same row still appends.
  if (rect.Top >= last.Bottom) {
    Rects.push_back(rect);
    return true;
  }
  return false;
}

void Region::Unite(const Region& other) {
  if (other.Rects.empty()) return;
  if (other.Rects.size() == 1 && TryAppend(other.Rects.front())) return;
  const std::vector<Rect>* sets[2] = {&Rects, &other.Rects};
  std::vector<int> edges;
  edges.reserve((Rects.size() + other.Rects.size()) * 2);
  for (const std::vector<Rect>* set : sets) {
    for (const Rect& r : *set) {
      edges.push_back(r.Top);
      edges.push_back(r.Bottom);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Rect> result;
  std::vector<Span> spans;
  std::size_t from[2] = {0, 0};  // first rectangle of each set that may still reach a band
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e];
    const int bottom = edges[e + 1];
    spans.clear();
    for (int s = 0; s < 2; ++s) {
      const std::vector<Rect>& set = *sets[s];
      while (from[s] < set.size() && set[from[s]].Bottom <= top)
        ++from[s];
      for (std::size_t i = from[s]; i < set.size() && set[i].Top < bottom; ++i)
        if (set[i].Top <= top && set[i].Bottom >= bottom)
          spans.emplace_back(set[i].Left, set[i].Right);
    }
    MergeSpans(spans);
    AddBand(result, top, bottom, spans);
  }
  Rects.swap(result);
}

bool Region::Contains(int x, int y) const {
  for (const Rect& r : Rects)
    if (y >= r.Top && y < r.Bottom && x >= r.Left && x < r.Right) return true;
  return false;
}

long long Region::Area() const {
  long long area = 0;
  for (const Rect& r : Rects)
    area += static_cast<long long>(r.Width()) * r.Height();
  return area;
}

}  // namespace Pinorra
