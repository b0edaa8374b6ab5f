/*
 * Pins down the strokes that make up the tree: their geometry in twips, their colours, their order
 * and the yields between them. A recorder keeps the strokes in drawing order and the tests find
 * one by counting those before it, so a changed line count shifts every later index. The drawing
 * procedures share one TreePainter: DrawTreeBody leaves TopX and TopY for the halo and the top
 * star, and Shade is overwritten by each procedure in turn. At 15 twips a pixel both scales are 1;
 * a 12-twip pixel gives 0.8.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/Fixtures.h"
#include "support/TreeGeometry.h"
#include "tree/Baubles.h"
#include "tree/GradientStar.h"
#include "tree/StarHalo.h"
#include "tree/Stars.h"
#include "tree/TierFrame.h"
#include "tree/TreeBody.h"
#include "tree/TreeCommand.h"
#include "tree/TreeScale.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;
using Testing::Program;
using Testing::Recording;

// A program past its start-up, with a recorder on the canvas.
struct Painter {
  explicit Painter(double tppX = 15, double tppY = 15) : P(tppX, tppY) {
    // Attached after loading, and the clock is not advanced here, so Rec.Ops[0] is the first
    // stroke of whatever the test draws.
    P.Canvas().Recorder = &Rec;
  }
  TreePainter& S() { return P.Tree(); }
  Surface& Canvas() { return P.Canvas(); }
  Program P;
  Recording Rec;
};

// Coordinates pass through floats and get a hundredth of a twip of tolerance, while the colour
// must match exactly. The ends are compared in order, so a line drawn the other way round fails.
void ExpectLine(const SurfaceOp& op, float x1, float y1, float x2, float y2, Colour colour) {
  EXPECT_NEAR(op.X1, x1, 0.01);
  EXPECT_NEAR(op.Y1, y1, 0.01);
  EXPECT_NEAR(op.X2, x2, 0.01);
  EXPECT_NEAR(op.Y2, y2, 0.01);
  EXPECT_EQ(op.Colour, colour);
}

TEST(TierFrame, WalksNineTiersWidestFirst) {
  struct Row {
    float Width, OriginX, OriginY, BaseY, ApexY, RightX;
  };
  // Each tier is 500 narrower and starts 250 further right, which keeps the axis at 1000 + 5700 /
  // 2 = 1250 + 5200 / 2 = 3850. OriginY falls by 500 / 3; the base line is OriginY plus the width
  // (1833.33 + 5200 = 7033.33) and the apex is twice OriginY.
  const Row rows[9] = {{5700, 1000, 2000, 7700, 4000, 6700},
                       {5200, 1250, 1833.33f, 7033.33f, 3666.67f, 6450},
                       {4700, 1500, 1666.67f, 6366.67f, 3333.33f, 6200},
                       {4200, 1750, 1500, 5700, 3000, 5950},
                       {3700, 2000, 1333.33f, 5033.33f, 2666.67f, 5700},
                       {3200, 2250, 1166.67f, 4366.67f, 2333.33f, 5450},
                       {2700, 2500, 1000, 3700, 2000, 5200},
                       {2200, 2750, 833.33f, 3033.33f, 1666.67f, 4950},
                       {1700, 3000, 666.67f, 2366.67f, 1333.33f, 4700}};
  int t = 0;
  for (TierFrame tier(1, 1); !tier.Done(); tier.Advance(), ++t) {
    // Stops before rows is read past its end if the frame yields too many tiers; the count after
    // the loop catches too few.
    ASSERT_LT(t, 9);
    EXPECT_FLOAT_EQ(tier.TierWidth, rows[t].Width) << t;
    EXPECT_FLOAT_EQ(tier.TierOriginX, rows[t].OriginX) << t;
    EXPECT_NEAR(tier.TierOriginY, rows[t].OriginY, 0.01) << t;
    EXPECT_NEAR(tier.BaseLineY(), rows[t].BaseY, 0.01) << t;
    EXPECT_NEAR(tier.ApexY(), rows[t].ApexY, 0.01) << t;
    EXPECT_NEAR(tier.TierOriginX + tier.TierWidth, rows[t].RightX, 0.01) << t;
    EXPECT_NEAR(tier.ApexX(), 3850, 0.01) << t;  // the axis stays put
  }
  EXPECT_EQ(t, 9);
}

TEST(TierFrame, NineTiersAtOtherScalesAndMixedScalesForTheHeight) {
  std::vector<float> widths;
  for (TierFrame tier(0.8, 0.8); !tier.Done(); tier.Advance())
    widths.push_back(tier.TierWidth);
  ASSERT_EQ(widths.size(), 9u);
  EXPECT_FLOAT_EQ(widths.front(), 4560);
  EXPECT_FLOAT_EQ(widths[1], 4160);
  EXPECT_FLOAT_EQ(widths.back(), 1360);
  int tiers = 0;
  // At two thirds the step of 333.33 has no exact binary value, and the rounding gathered over the
  // walk must neither drop a tier nor add one.
  for (TierFrame tier(2.0 / 3, 2.0 / 3); !tier.Done(); tier.Advance())
    ++tiers;
  EXPECT_EQ(tiers, 9);

  TierFrame mixed(1, 0.8);  // sX 1, sY 0.8
  EXPECT_FLOAT_EQ(mixed.TierOriginY, 1600);
  mixed.Advance();
  // The start follows sY but the step follows sX: 1600 - 166.67 = 1433.33, where a step scaled by
  // sY would give 1466.67.
  EXPECT_NEAR(mixed.TierOriginY, 1600 - 500.0 / 3, 0.01);  // moves by 500·sX/3
}

TEST(ShadeColour, RoundsTiesToEvenAndCapsAt255) {
  struct Case {
    double Shade;
    int R, G, B;
  };
  // Each channel is its factor times the shade, rounded and then capped. Shade 105 gives 10.5 and
  // 94.5, which go down to the even 10 and 94; 115 gives 11.5 and 103.5, which go up to 12 and
  // 104. At 294.3 green would be 265 and is held at 255 while red is still free to rise.
  for (Case c : {Case{100, 10, 90, 10}, Case{105, 10, 94, 10}, Case{115, 12, 104, 12},
                 Case{294.3, 29, 255, 29}, Case{681.4, 68, 255, 68}, Case{344, 34, 255, 34},
                 Case{385, 38, 255, 38}, Case{155, 16, 140, 16}}) {
    EXPECT_EQ(ShadeColourOf(0.1, 0.9, 0.1, c.Shade), RGB(c.R, c.G, c.B)) << c.Shade;
  }
  EXPECT_EQ(CInt(10.5), 10);
  EXPECT_EQ(CInt(11.5), 12);
  EXPECT_EQ(CInt(-2.5), -2);
  EXPECT_EQ(CInt(1e9), 32767);  // held at the end of the range, never wrapped
}

TEST(DrawTreeBase, WidensByATwipPerLineAndCyclesItsShade) {
  Painter t;
  t.S().RedFactor = t.S().GreenFactor = t.S().BlueFactor = 0;  // it sets its own factors
  DrawTreeBase(t.S());
  const auto& lines = t.Rec.Ops;
  ASSERT_EQ(lines.size(), 701u);
  EXPECT_DOUBLE_EQ(t.S().GreenFactor, 0.9);
  ExpectLine(lines[0], 3375, 7700, 4375, 7700, RGB(10, 90, 10));
  ExpectLine(lines[1], 3374, 7701, 4376, 7701, RGB(10, 90, 10));
  ExpectLine(lines[10], 3365, 7710, 4385, 7710, RGB(10, 94, 10));
  ExpectLine(lines[160], 3215, 7860, 4535, 7860, RGB(18, 162, 18));
  EXPECT_EQ(lines[161].Colour, RGB(10, 90, 10));  // 100 again
  ExpectLine(lines[700], 2675, 8400, 5075, 8400, RGB(13, 115, 13));
  EXPECT_EQ(lines[0].DrawWidth, 2);
}

TEST(DrawTreeBody, BranchAndBandLinesOfTheLowestTier) {
  Painter t;
  DrawTreeBody(t.S());
  const auto& ops = t.Rec.Ops;
  // Tier 0 starts with 81 steps of three lines each.
  struct Step {
    int J;
    float Ax1, Ax2, Bx2, Cy;
    Colour C;
  };
  // A step draws left foot to apex, apex to right foot, then a level band, all moved by J; only
  // the ends of the band stay at 6720 and 970. The shade is 150 at both extremes and rises by 2 a
  // step towards the middle: 152 at J = -39 and 230 at J = 0, hence green 207.
  for (Step s : {Step{-40, 960, 3810, 6660, 7660, RGB(15, 135, 15)},
                 Step{-39, 961, 3811, 6661, 7661, RGB(15, 137, 15)},
                 Step{0, 1000, 3850, 6700, 7700, RGB(23, 207, 23)},
                 Step{40, 1040, 3890, 6740, 7740, RGB(15, 135, 15)}}) {
    // J starts at -40, so step 0 begins at stroke 120.
    const std::size_t at = static_cast<std::size_t>((s.J + 40) * 3);
    ExpectLine(ops[at], s.Ax1, 7700, s.Ax2, 4000, s.C);
    ExpectLine(ops[at + 1], s.Ax2, 4000, s.Bx2, 7700, s.C);
    ExpectLine(ops[at + 2], 6720, s.Cy, 970, s.Cy, s.C);
  }
}

TEST(DrawTreeBody, FillPassesCountTheirLinesAndEndAtTheTreeTop) {
  Painter t;
  DrawTreeBody(t.S());
  const auto& ops = t.Rec.Ops;
  const std::size_t counts[9] = {2708, 2452, 2195, 1939, 1683, 1426, 1170, 913, 657};
  std::size_t at = 0;
  for (int tier = 0; tier < 9; ++tier) {
    at += 243;  // the branch pass
    if (tier == 0) {
      ExpectLine(ops[at], 1081, 7640, 6619, 7640, RGB(14, 126, 14));
      ExpectLine(ops[at + 1], 1082.1f, 7638.7f, 6617.9f, 7638.7f, RGB(14, 126, 14));
      // Each fill line moves 1.1 inwards at both ends, 1.3 up and 0.2 brighter. After 2707 moves
      // the left end is at 1081 + 2977.7 = 4058.7, past the right one at 3641.3, and the shade is
      // 140 + 541.4 = 681.4, so green is capped.
      const SurfaceOp& last = ops[at + counts[0] - 1];
      ExpectLine(last, 4058.7f, 4120.9f, 3641.3f, 4120.9f, RGB(68, 255, 68));  // reversed ends
    }
    at += counts[tier];
    if (tier < 8) {
      ASSERT_LT(at, ops.size());
      // Fill lines are level and the next tier opens with a slanted branch line, so a level stroke
      // here means that the fill ran on beyond its count.
      EXPECT_NE(ops[at].Y1, ops[at].Y2) << "tier " << tier << " has more fill lines";
    }
  }
  EXPECT_EQ(at, ops.size());
  EXPECT_FLOAT_EQ(t.S().TopX, 3875);
  // This is the height of the last fill line of the highest tier: 2366.67 - 60 - 656 * 1.3. TopX
  // lies 25 twips to the right of the tiers' axis at 3850.
  EXPECT_NEAR(t.S().TopY, 1453.87, 0.01);
  EXPECT_EQ(t.Canvas().DrawWidth, 2);

  t.Rec.Ops.clear();
  t.S().FillShade = 180;
  DrawTreeBody(t.S());
  EXPECT_EQ(t.Rec.Ops[243].Colour, RGB(18, 162, 18));
}

TEST(DrawBaubles, RingsOfTheLowestAndHighestTier) {
  struct Case {
    double DecorShade;
    Colour Tier0First, Tier0Last;
  };
  // A last colour of 0 means that it is not checked. The shade grows by 0.7 a ring in tier 0, so
  // from 120 the 250th ring has 120 + 249 * 0.7 = 294.3.
  for (Case c : {Case{120, RGB(12, 108, 12), RGB(29, 255, 29)}, Case{155, RGB(16, 140, 16), 0},
                 Case{200, RGB(20, 180, 20), RGB(37, 255, 37)}}) {
    Painter t;
    t.S().DecorShade = c.DecorShade;
    DrawBaubles(t.S());
    const auto& rings = t.Rec.Ops;
    ASSERT_EQ(static_cast<long>(rings.size()), Testing::BaubleCircles);
    // Rings come in threes, left, right and middle, with the radius falling by 1 from one three to
    // the next. Ring r of a tier therefore starts at index 3r, and 249 * 3 is the one of radius 1.
    EXPECT_FLOAT_EQ(rings[0].Radius, 250);
    EXPECT_FLOAT_EQ(rings[0].X1, 1350);
    EXPECT_FLOAT_EQ(rings[1].X1, 6350);
    EXPECT_FLOAT_EQ(rings[2].X1, 3850);
    EXPECT_FLOAT_EQ(rings[2].Y1, 7700);
    EXPECT_EQ(rings[0].Colour, c.Tier0First) << c.DecorShade;
    if (c.Tier0Last) {
      EXPECT_EQ(rings[249 * 3].Colour, c.Tier0Last) << c.DecorShade;
    }
    EXPECT_FLOAT_EQ(rings[249 * 3].Radius, 1);
  }
  Painter t;
  DrawBaubles(t.S());
  EXPECT_EQ(t.Rec.Ops[3].Colour, RGB(12, 109, 12));            // ring 2, shade 120.7
  const std::size_t tier8 = Testing::BaubleCircles - 130 * 3;  // the last tier has 130 rings
  const SurfaceOp& first = t.Rec.Ops[tier8];
  EXPECT_FLOAT_EQ(first.Radius, 130);
  EXPECT_FLOAT_EQ(first.X1, 3350);
  EXPECT_NEAR(first.Y1, 2366.67, 0.01);
  EXPECT_FLOAT_EQ(t.Rec.Ops[tier8 + 1].X1, 4350);
  EXPECT_EQ(t.Rec.Ops.back().Colour, RGB(22, 199, 22));  // shade 220.62
  // Shade is stepped after each ring, so it ends one step beyond the last colour drawn: 221.4
  // against 220.62. The step in this tier is 0.78, not the 0.7 of the lowest.
  EXPECT_NEAR(t.S().Shade, 120 + 130 * 0.78, 1e-9);
}

TEST(DrawBaubles, SideBallsAndRadiiScaleVertically) {
  Painter t(15, 10);  // sX 1, sY 2/3
  DrawBaubles(t.S());
  const auto& rings = t.Rec.Ops;
  EXPECT_NEAR(rings[0].Radius, 166.67, 0.01);
  EXPECT_NEAR(rings[0].X1, 1000 + 350 * 2.0 / 3, 0.01);  // corners follow sX, offset sY
  EXPECT_NEAR(rings[1].X1, 6700 - 350 * 2.0 / 3, 0.01);
  // Tier 0 stops at 1.67: no ring under a radius of 1.
  int tier0 = 0;
  // Looks at the left ring of each three; the base line changes with the tier, which ends the
  // count.
  while (rings[static_cast<std::size_t>(tier0) * 3].Y1 == rings[0].Y1)
    ++tier0;
  EXPECT_EQ(tier0, 166);
  EXPECT_NEAR(rings[static_cast<std::size_t>(tier0 - 1) * 3].Radius, 1.67, 0.01);
}

// The outlines a recorded run drew: one two-point line and nine continued ones each.
std::vector<std::vector<SurfaceOp>> Outlines(const std::vector<SurfaceOp>& ops) {
  std::vector<std::vector<SurfaceOp>> outlines;
  for (const SurfaceOp& op : ops) {
    // A two-point line opens an outline and continued lines extend it; other strokes are passed
    // over. The first line in the run must be a two-point one, as back() needs an outline to
    // exist.
    if (op.What == Kind::Line) outlines.emplace_back();
    if (op.What == Kind::Line || op.What == Kind::LineContinued) outlines.back().push_back(op);
  }
  return outlines;
}

TEST(DrawGradientStar, TheWorkedOutline) {
  Painter t;
  t.S().TopX = 3875;
  t.S().TopY = 1453.87f;
  DrawTopStar(t.S());
  auto outlines = Outlines(t.Rec.Ops);
  ASSERT_EQ(outlines.size(), 28u);
  // Tips and inner corners alternate, and the eleventh point closes the star on the first. The
  // centre is rounded to (3875, 1454), so the top tip is at 1454 - 500 = 954. Corners are whole
  // twips, which is why they are compared exactly.
  const float visits[11][2] = {{3875, 954},  {3993, 1292}, {4351, 1299}, {4065, 1516},
                               {4169, 1859}, {3875, 1654}, {3581, 1859}, {3685, 1516},
                               {3399, 1299}, {3757, 1292}, {3875, 954}};
  const auto& first = outlines[0];
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0].What, Kind::Line);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(first[i].X1, visits[i][0]) << i;
    EXPECT_EQ(first[i].Y1, visits[i][1]) << i;
    EXPECT_EQ(first[i].X2, visits[i + 1][0]) << i;
    EXPECT_EQ(first[i].Y2, visits[i + 1][1]) << i;
    EXPECT_EQ(first[i].DrawWidth, 2);
    if (i > 0) {
      EXPECT_EQ(first[i].What, Kind::LineContinued);
    }
  }
}

TEST(DrawGradientStar, CountsItsOutlinesAndLeavesShadeAndPen) {
  struct Case {
    float Start, End;
    int Step;
    int Outlines;
    float LastRadius;
  };
  // The end radius is included: 70 down to 10 by 2 is 31 outlines. Where the step misses it, the
  // last one stays above: 500 - 27 * 18 = 14, since the next would be -4. A start already below
  // the end draws nothing.
  for (Case c : {Case{500, 10, -18, 28, 14}, Case{400, 8, -18, 22, 22},
                 Case{500.0f * 2 / 3, 10.0f * 2 / 3, -18, 19, 9.33f}, Case{70, 10, -2, 31, 10},
                 Case{315, 10, -2, 153, 11}, Case{5, 10, -2, 0, 0}}) {
    Surface surface(15, 15, 0);
    surface.SetSizeTwips(9000, 9000);
    surface.DrawWidth = 1;
    Recording rec;
    surface.Recorder = &rec;
    GradientStar star;
    star.CentreX = 4000;
    star.CentreY = 4000;
    star.StartRadius = c.Start;
    star.EndRadius = c.End;
    star.RadiusStep = c.Step;
    star.ShadeStep = 8;
    double shade = 120;
    const double factor = 0.1, green = 0.9;
    long yields = 0;
    DrawGradientStar(surface, star, {shade, factor, green, factor}, [&] { ++yields; });
    auto outlines = Outlines(rec.Ops);
    EXPECT_EQ(static_cast<int>(outlines.size()), c.Outlines) << c.Start;
    EXPECT_EQ(yields, 6L * c.Outlines) << c.Start;
    // The caller's own shade is advanced, once after each outline, so the last outline is drawn
    // one step of 8 below this value.
    EXPECT_DOUBLE_EQ(shade, 120 + 8.0 * c.Outlines);
    EXPECT_EQ(surface.DrawWidth, c.Outlines ? 2 : 1);  // nothing drawn: nothing changed
    if (c.Outlines) {
      // The top tip of the last outline lies its radius above the centre.
      EXPECT_NEAR(4000 - outlines.back()[0].Y1, c.LastRadius, 0.5) << c.Start;
      EXPECT_EQ(outlines.back()[0].Colour,
                ShadeColourOf(0.1, 0.9, 0.1, 120 + 8.0 * (c.Outlines - 1)));
    }
  }
}

TEST(DrawTopStar, ShadesRiseFromDecorShadeAndGreenCapsFromThe12th) {
  Painter t;
  // The body is drawn only to set TopX and TopY, and its strokes are then thrown away.
  DrawTreeBody(t.S());
  t.Rec.Ops.clear();
  t.S().DecorShade = 200;
  DrawTopStar(t.S());
  auto outlines = Outlines(t.Rec.Ops);
  ASSERT_EQ(outlines.size(), 28u);
  EXPECT_EQ(outlines[0][0].X1, 3875);  // on TopX, TopY rounded
  EXPECT_EQ(outlines[0][0].Y1, 1454 - 500);
  EXPECT_EQ(outlines[10][0].Colour, RGB(28, 252, 28));  // shade 280
  EXPECT_EQ(outlines[11][0].Colour, RGB(29, 255, 29));  // shade 288
  EXPECT_EQ(outlines[27][0].Colour, ShadeColourOf(0.1, 0.9, 0.1, 416));
  EXPECT_DOUBLE_EQ(t.S().Shade, 424);
  EXPECT_EQ(t.Canvas().DrawWidth, 2);
}

TEST(DrawBranchStars, TwoStarsPerTierInsideItsEndsOnTheBaseLine) {
  struct Row {
    int LeftX, RightX, Y, Outlines;
    double Step, Innermost;
  };
  // The inset is 1600 less 125 a tier, so tier 1 has its left star at 1250 + 1475 = 2725. Radii
  // run from 350 - 35 * tier down to 10 by 2, which makes 171 outlines in tier 0. The shade gains
  // 4500 / TierWidth an outline, so the innermost there has 120 + 170 * 0.78947 = 254.21.
  const Row rows[9] = {
      {2600, 5100, 7700, 171, 0.78947, 254.21}, {2725, 4975, 7033, 153, 0.86538, 251.54},
      {2850, 4850, 6367, 136, 0.95745, 249.26}, {2975, 4725, 5700, 118, 1.07143, 245.36},
      {3100, 4600, 5033, 101, 1.21622, 241.62}, {3225, 4475, 4367, 83, 1.40625, 235.31},
      {3350, 4350, 3700, 66, 1.66667, 228.33},  {3475, 4225, 3033, 48, 2.04545, 216.14},
      {3600, 4100, 2367, 31, 2.64706, 199.41}};
  Painter t;
  DrawBranchStars(t.S());
  auto outlines = Outlines(t.Rec.Ops);
  std::size_t at = 0;
  for (int tier = 0; tier < 9; ++tier) {
    const Row& row = rows[tier];
    const int startRadius = 350 - 35 * tier;
    for (int x : {row.LeftX, row.RightX}) {
      const auto& first = outlines[at];
      EXPECT_EQ(first[0].X1, x) << tier;  // the top tip, straight above the centre
      EXPECT_EQ(first[0].Y1, row.Y - startRadius) << tier;
      EXPECT_EQ(first[0].Colour, ShadeColourOf(0.1, 0.9, 0.1, 120)) << tier;
      const auto& innermost = outlines[at + row.Outlines - 1];
      EXPECT_EQ(innermost[0].Colour, ShadeColourOf(0.1, 0.9, 0.1, row.Innermost)) << tier;
      // Steps of 2 keep the parity of the start: 350 ends on 10, but 315 ends on 11.
      EXPECT_EQ(innermost[0].Y1, row.Y - (startRadius % 2 ? 11 : 10)) << tier;
      at += row.Outlines;
    }
  }
  EXPECT_EQ(at, outlines.size());
  EXPECT_EQ(at, 1814u);
  // Every star begins again at 120, so what remains is the 31 steps of the last star alone, about
  // 202.06.
  EXPECT_NEAR(t.S().Shade, 120 + 31 * 3 * (1500.0 / 1700), 1e-6);
  EXPECT_EQ(t.Canvas().DrawWidth, 2);
}

TEST(DrawBranchStars, InsetStartsVerticallyAndShrinksHorizontally) {
  Painter t(15, 12);  // sX 1, sY 0.8
  DrawBranchStars(t.S());
  auto outlines = Outlines(t.Rec.Ops);
  EXPECT_EQ(outlines[0][0].X1, 1000 + 1280);  // TierOriginX + 1600·sY
  // Skips the two stars of tier 0. They still have 171 outlines each, as sX is 1 here and the
  // radii do not follow sY.
  std::size_t tier1 = 2 * 171;
  EXPECT_EQ(outlines[tier1][0].X1, 1250 + 1280 - 125);
}

TEST(DrawBranchStars, AtA12TwipPixelTheLowestStarsDraw137Outlines) {
  Painter t(12, 12);
  DrawBranchStars(t.S());
  auto outlines = Outlines(t.Rec.Ops);
  EXPECT_EQ(outlines[0][0].Y1, CInt(7700 * 0.8) - 280);
  EXPECT_EQ(outlines[136][0].Y1, 6160 - 8);           // 280 down to 8
  EXPECT_EQ(outlines[137][0].Y1, outlines[0][0].Y1);  // the right star begins
}

TEST(DrawStarHalo, TenRaysOfDotsBrighteningOutwards) {
  Painter t;
  t.S().TopX = 3875;
  t.S().TopY = 1453.87f;
  DrawStarHalo(t.S());
  const auto dots = t.Rec.Of(Kind::PSet);
  ASSERT_EQ(static_cast<long>(dots.size()), Testing::HaloDots);
  EXPECT_EQ(t.Rec.Ops.size(), dots.size());
  EXPECT_NEAR(dots[0].X1, 3877.35, 0.01);
  EXPECT_NEAR(dots[0].Y1, 1450.76, 0.01);
  EXPECT_NEAR(dots[6].X1, 3871.20, 0.01);
  EXPECT_NEAR(dots[6].Y1, 1455.24, 0.01);
  for (const SurfaceOp& dot : dots)
    ASSERT_EQ(dot.DrawWidth, 3);
  // Ring k lies at 4 + 8k twips, in shade 120 + 2k.
  const SurfaceOp& last = dots[880];
  EXPECT_NEAR(std::hypot(last.X1 - 3875, last.Y1 - 1454), 4 + 8 * 88, 0.01);
  EXPECT_EQ(last.Colour, ShadeColourOf(0.1, 0.9, 0.1, 120 + 2 * 88));
  EXPECT_EQ(dots[81 * 10].Colour, RGB(28, 254, 28));  // 282
  EXPECT_EQ(dots[82 * 10].Colour, RGB(28, 255, 28));  // 284: green capped
  EXPECT_DOUBLE_EQ(t.S().Shade, 298);
  EXPECT_EQ(t.Canvas().DrawWidth, 1);
}

TEST(DrawStarHalo, At12TwipPixelsSeventyOneRings) {
  Painter t(12, 12);
  DrawStarHalo(t.S());
  // Fewer rings than the 89 at 15 twips: had the reach and the spacing both shrunk with the scale,
  // the count would have stayed the same.
  EXPECT_EQ(t.Rec.Count(Kind::PSet), 710);
  EXPECT_DOUBLE_EQ(t.S().Shade, 120 + 2 * 71);
}

struct YieldCase {
  const char* Name;
  void (*Draw)(TreePainter&);
  long Yields;
};

class DrawingYields : public ::testing::TestWithParam<YieldCase> {};

TEST_P(DrawingYields, AfterEveryStepOnlyWhileYieldWhileDrawing) {
  Painter t;
  // The halo and the top star are also run alone here, without the body that would set these.
  t.S().TopX = 3875;
  t.S().TopY = 1454;
  // Both counters run on from start-up, so differences are compared. Drawing a second time with
  // the flag off must add nothing.
  long before = t.P.Sys.Yields;
  const long drawingBefore = t.P.Sys.DrawingYields;
  GetParam().Draw(t.S());
  EXPECT_EQ(t.P.Sys.Yields - before, GetParam().Yields);
  EXPECT_EQ(t.P.Sys.DrawingYields - drawingBefore, GetParam().Yields);  // every one pacable
  t.S().YieldWhileDrawing = false;
  before = t.P.Sys.Yields;
  GetParam().Draw(t.S());
  EXPECT_EQ(t.P.Sys.Yields, before);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores. The baubles yield once for each three circles, and a star six times an outline.
INSTANTIATE_TEST_SUITE_P(
    TreePainter, DrawingYields,
    ::testing::Values(YieldCase{"Base", DrawTreeBase, Testing::FootLines},
                      YieldCase{"Body", DrawTreeBody, Testing::BranchSteps},
                      YieldCase{"Baubles", DrawBaubles, Testing::BaubleRings()},
                      YieldCase{"BranchStars", DrawBranchStars,
                                Testing::YieldsPerOutline* Testing::BranchStarOutlines()},
                      YieldCase{"Halo", DrawStarHalo, Testing::HaloYields},
                      YieldCase{"TopStar", DrawTopStar,
                                Testing::YieldsPerOutline* Testing::TopStarOutlines},
                      YieldCase{"Tree", Command8_Click, Testing::TreeYields}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TreeCommand, RunsTheSixProceduresInOrderAndAHandlerInAYieldSeesTheSharedShade) {
  Painter t;
  std::vector<double> shades;
  // The handler runs inside the drawing, after a step has moved Shade on. Entry n is thus the
  // shade after step n, and the offsets below add up the steps of the procedures before it.
  t.P.Sys.OnYield = [&] { shades.push_back(t.S().Shade); };
  Command8_Click(t.S());
  ASSERT_EQ(static_cast<long>(shades.size()), Testing::TreeYields);
  EXPECT_DOUBLE_EQ(shades[0], 100.5);                 // the foot, after its first line
  EXPECT_DOUBLE_EQ(shades[Testing::FootLines], 152);  // the body's first branch step
  EXPECT_DOUBLE_EQ(shades[Testing::FootLines + Testing::BranchSteps],
                   120.7);                                // the baubles' first ring
  EXPECT_EQ(t.Rec.Ops.back().What, Kind::LineContinued);  // the top star comes last
  // Left by the top star: 120 + 28 * 8.
  EXPECT_DOUBLE_EQ(t.S().Shade, 344);
  EXPECT_EQ(t.Canvas().DrawWidth, 2);
}

TEST(TreeCommand, WhatAPersonSeesOnTheCanvas) {
  Program p;
  Surface& canvas = p.Canvas();
  p.Tree().YieldWhileDrawing = false;
  Command8_Click(p.Tree());
  auto at = [&](double xTwips, double yTwips) {
    // Turns twips into pixels, dropping the fraction: 3875 / 15 is pixel 258.
    return canvas.GetPixel(static_cast<int>(xTwips / 15), static_cast<int>(yTwips / 15));
  };
  // The corners must keep the background, because the window's region takes the top-left pixel as
  // the colour to cut away.
  for (auto [x, y] : {std::pair{0, 0}, {516, 0}, {0, 607}, {516, 607}})
    EXPECT_EQ(canvas.GetPixel(x, y), DesignBackColour) << x << "," << y;
  auto greenish = [](Colour c) { return GreenOf(c) > 2 * RedOf(c) && GreenOf(c) > 2 * BlueOf(c); };
  EXPECT_TRUE(greenish(at(3875, 8300)));        // the foot
  EXPECT_EQ(at(3875, 8600), DesignBackColour);  // below it
  EXPECT_TRUE(greenish(at(3000, 6000)));        // a tier's fill
  EXPECT_EQ(at(500, 6000), DesignBackColour);   // beside the tree
  // The innermost ring of a tier 0 bauble, shade 294.3, so the baubles lie over the branches here.
  EXPECT_EQ(at(3850, 7700), RGB(29, 255, 29));  // the middle bauble's centre
  EXPECT_GE(GreenOf(at(3875, 1454)), 250);      // the top star's bright middle
  // Red passes 30 only at a shade above 305; the star's innermost outline has 336, which gives 34.
  EXPECT_GT(RedOf(at(3875, 1454)), 30);
}

}  // namespace
}  // namespace Pinorra
