// A day of the real scene on the double's clock: the tree, its animation, the snow and the
// About window opened and closed now and then, with everything kept within its ranges.
// PINORRA_SEASON_HOURS shortens it where a day takes too long (the sanitizer build).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Fixtures.h"

namespace Pinorra {
namespace {

double SeasonHours() {
  const char* hours = std::getenv("PINORRA_SEASON_HOURS");
  return hours && *hours ? std::atof(hours) : 24.0;
}

struct Season : ::testing::TestWithParam<BuildVariant> {};

TEST_P(Season, ADayOfTicksKeepsEverythingInItsRanges) {
  Testing::Program p(15, 15, GetParam());
  Form1State& s = p.State();
  const Bitmap& canvas = p.Canvas().Image();
  const double minutes = SeasonHours() * 60;
  long abouts = 0;
  double bright = 0;
  for (double minute = 0; minute < minutes; ++minute) {
    // The About window stands for a minute every quarter of an hour from the first on.
    const bool aboutDue = minute >= 15 && static_cast<long>(minute) % 15 == 0;
    if (aboutDue) {
      p.Sys.Fire(p.Main().Picture1.OnClick);
      ASSERT_TRUE(p.App.Form2Slot.Loaded()) << minute;
      ++abouts;
    }
    p.Sys.Advance(60 * 1000);
    if (aboutDue) p.Sys.Fire(p.App.Form2Slot.Get().Image1.OnClick);  // Close

    ASSERT_FALSE(p.Sys.Ended) << minute;
    ASSERT_EQ(canvas.Width(), 517);
    ASSERT_EQ(canvas.Height(), 608);
    ASSERT_EQ(s.SceneMode, "DrawRandSnow");
    ASSERT_TRUE(p.MainWindow().Visible());
    ASSERT_TRUE(p.MainWindow().Shape());
    ASSERT_FALSE(p.App.Form2Slot.Loaded()) << minute;
    ASSERT_TRUE(s.TimerMain.Enabled());
    ASSERT_TRUE(s.TimerAnimTree.Enabled());
    ASSERT_GE(s.TimerMain.Interval(), 10);
    ASSERT_LE(s.TimerMain.Interval(), 500);
    ASSERT_GE(s.TimerAnimTree.Interval(), 10);
    ASSERT_LE(s.TimerAnimTree.Interval(), 1000);
    ASSERT_TRUE(s.DecorShade == s.DecorShadeBase || (s.DecorShade >= 155 && s.DecorShade <= 200))
        << s.DecorShade;
    ASSERT_TRUE(s.FillShade == 140 || s.FillShade == 180) << s.FillShade;
    ASSERT_EQ(s.Canvas.DrawWidth, 2);
    bright += s.FillShade == 180;
  }
  EXPECT_EQ(abouts, static_cast<long>((minutes - 1) / 15));
  // Both phases of the tree came round: the day was not spent in one of them.
  EXPECT_GT(bright, 0);
  EXPECT_LT(bright, minutes);
}

INSTANTIATE_TEST_SUITE_P(Builds, Season,
                         ::testing::Values(BuildVariant::Pinorra, BuildVariant::Win98MeAnd2000),
                         [](const auto& info) {
                           return info.param == BuildVariant::Pinorra ? "Pinorra"
                                                                      : "Win98MeAnd2000";
                         });

}  // namespace
}  // namespace Pinorra
