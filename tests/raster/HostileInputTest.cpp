// Coordinates from outside (huge, NaN, infinite, far beyond the picture) must never crash a
// primitive nor touch anything outside the image, and a stroke that reaches into the image
// from afar paints there exactly what it would paint if the image were large enough to
// hold all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "raster/Bitmap.h"
#include "raster/Surface.h"
#include "support/Pictures.h"

namespace Pinorra {
namespace {

constexpr std::uint32_t Ink = 0xFFFFFFFF;
constexpr std::uint32_t Blank = 0xFF000000;
constexpr float Huge = 1e12f;
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
constexpr Colour White = 0xFFFFFF;

struct FarLine {
  int X0, Y0, X1, Y1, Pen;
};

// The line drawn on a 9 × 7 image, against the same line drawn on an image that holds it
// whole, cut to the same 9 × 7 place.
TEST(ClippedLine, PaintsInTheImageWhatTheWholeLineWouldPaintThere) {
  const FarLine lines[] = {{-3000, 1, 20, 5, 1},   {-3000, 1, 20, 5, 2},
                           {20, 5, -3000, 1, 3},   {-2001, 6, 7, 2, 1},
                           {4, -2500, 6, 30, 2},   {6, 30, 4, -2500, 1},
                           {-40, -3000, 8, 40, 3}, {-999, -997, 12, 14, 1},
                           {-1500, 3, 1600, 3, 2}, {-700, -606, 800, 694, 1}};
  for (const FarLine& l : lines) {
    Bitmap small(9, 7, Blank);
    small.Line(l.X0, l.Y0, l.X1, l.Y1, l.Pen, Ink);
    // The large image spans the line, its pen and the small image's place.
    const int left = std::min({l.X0, l.X1, 0}) - l.Pen, top = std::min({l.Y0, l.Y1, 0}) - l.Pen;
    const int right = std::max({l.X0, l.X1, 9}) + l.Pen, bottom = std::max({l.Y0, l.Y1, 7}) + l.Pen;
    Bitmap whole(right - left, bottom - top, Blank);
    whole.Line(l.X0 - left, l.Y0 - top, l.X1 - left, l.Y1 - top, l.Pen, Ink);
    Bitmap cut(9, 7, Blank);
    cut.Blit(whole, -left, -top, 0, 0, 9, 7);
    EXPECT_EQ(Testing::Picture(small, Ink), Testing::Picture(cut, Ink))
        << "(" << l.X0 << ", " << l.Y0 << ") to (" << l.X1 << ", " << l.Y1 << "), pen " << l.Pen;
    EXPECT_NE(Testing::Picture(small, Ink), Testing::Picture(Bitmap(9, 7, Blank), Ink))
        << l.X0 << " " << l.Y0;  // each crosses the image
  }
}

struct Hostile {
  const char* Name;
  std::function<void(Surface&)> Draw;
  const char* Expected;  // 9 × 7, or null where only "nothing breaks" can be said
};

class HostileCoordinates : public ::testing::TestWithParam<Hostile> {};

// A 9 × 7 pixel surface at 15 twips a pixel, a 1-pixel pen unless the row sets another.
TEST_P(HostileCoordinates, NothingBreaksAndNothingOutsideIsTouched) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(9 * 15, 7 * 15);
  s.TakeChanges();
  s.DrawWidth = 1;
  GetParam().Draw(s);
  const Bitmap& image = s.Image();
  ASSERT_EQ(image.Width(), 9);
  ASSERT_EQ(image.Height(), 7);
  for (const Rect& r : s.TakeChanges()) {
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 9 && r.Bottom <= 7 && !r.Empty())
        << r.Left << "," << r.Top << " to " << r.Right << "," << r.Bottom;
  }
  if (GetParam().Expected) EXPECT_EQ(Testing::Picture(image, ToPixel(White)), GetParam().Expected);
}

constexpr const char* Empty =
    ".........\n.........\n.........\n.........\n.........\n.........\n.........\n";

INSTANTIATE_TEST_SUITE_P(
    Surface, HostileCoordinates,
    ::testing::Values(
        Hostile{"HorizontalLineFromFarLeftToFarRight",
                [](Surface& s) { s.Line(-Huge, 45, Huge, 45, White); },
                ".........\n.........\n.........\n#########\n.........\n.........\n.........\n"},
        Hostile{"DiagonalFromFarAboveToFarBelow",
                [](Surface& s) { s.Line(-Huge, -Huge, Huge, Huge, White); },
                "#........\n.#.......\n..#......\n...#.....\n....#....\n.....#...\n......#..\n"},
        Hostile{"SteepLineFarRightOfTheImage",
                [](Surface& s) { s.Line(1e7f, -Huge, 1e7f + 15, Huge, White); }, Empty},
        Hostile{"ShallowLineFarBelowTheImage",
                [](Surface& s) { s.Line(-Huge, 1e7f, Huge, 1e7f + 15, White); }, Empty},
        Hostile{"LineWithNaNEnds", [](Surface& s) { s.Line(NaN, 30, 60, NaN, White); }, nullptr},
        Hostile{"LineBetweenInfinities", [](Surface& s) { s.Line(-Inf, Inf, Inf, -Inf, White); },
                nullptr},
        Hostile{"LineOnFromANaNCurrentPoint",
                [](Surface& s) {
                  s.CurrentX = NaN;
                  s.CurrentY = NaN;
                  s.LineTo(60, 45, White);
                },
                nullptr},
        Hostile{"CircleOfInfiniteRadius", [](Surface& s) { s.Circle(60, 45, Inf, White); }, Empty},
        Hostile{"CircleOfNaNRadius", [](Surface& s) { s.Circle(60, 45, NaN, White); }, Empty},
        Hostile{"CircleAtANaNCentre", [](Surface& s) { s.Circle(NaN, NaN, 30, White); }, Empty},
        Hostile{"HugeCircleAroundTheImage", [](Surface& s) { s.Circle(60, 45, Huge, White); },
                Empty},
        Hostile{"CircleFarAwayWhoseEdgeCrossesTheImage",
                [](Surface& s) { s.Circle(-1.5e6f, 52.5f, 1.5e6f + 67.5f, White); }, nullptr},
        Hostile{"DotsAtHugeNaNAndInfinitePlaces",
                [](Surface& s) {
                  s.PSet(Huge, Huge, White);
                  s.PSet(-Huge, 0, White);
                  s.PSet(NaN, NaN, White);
                  s.PSet(Inf, -Inf, White);
                },
                Empty},
        Hostile{"APenAsWideAsAnIntIsHeldToTheWidestPen",
                [](Surface& s) {
                  s.DrawWidth = INT_MAX;
                  s.PSet(60, 45, White);
                },
                "#########\n#########\n#########\n#########\n#########\n#########\n#########\n"},
        Hostile{"ANegativePenIsOnePixel",
                [](Surface& s) {
                  s.DrawWidth = INT_MIN;
                  s.PSet(60, 45, White);
                },
                ".........\n.........\n.........\n....#....\n.........\n.........\n.........\n"},
        Hostile{"APictureCopiedFromAndToHugePlaces",
                [](Surface& s) {
                  Bitmap white(4, 4, ToPixel(White));
                  s.PaintPicture(white, Huge, -Huge, 0, 0);
                  s.PaintPicture(white, 0, 0, -Huge, Huge);
                  s.PaintPicture(white, NaN, 0, 0, NaN);
                },
                Empty}),
    [](const auto& info) { return std::string(info.param.Name); });

// A size from outside that is no size at all gives an empty image, which every primitive
// then leaves alone.
TEST(HostileSizes, AnImpossibleSizeGivesAnEmptyImageThatDrawingLeavesAlone) {
  for (auto [w, h] : {std::pair{NaN, 105.0f}, {-Huge, -Huge}, {0.0f, 0.0f}, {135.0f, -Inf}}) {
    Surface s(15, 15, 0);
    s.SetSizeTwips(w, h);
    const Bitmap& image = s.Image();
    EXPECT_TRUE(image.Width() == 0 || image.Height() == 0) << w << " x " << h;
    s.Line(0, 0, 300, 300, White);
    s.Circle(45, 45, 30, White);
    s.PSet(15, 15, White);
    s.Cls();
    EXPECT_EQ(s.GetPixel(0, 0), 0xFFFFFFFFu);  // no pixel there
  }
}

}  // namespace
}  // namespace Pinorra
