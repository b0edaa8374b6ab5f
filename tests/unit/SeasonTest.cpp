// A day of the real scene on the double's clock: the tree, its animation, the snow and the
// About window opened and closed now and then, with everything kept within its ranges. In
// its first half drawing takes time, as it does on a screen, so that ticks fall due in the
// middle of a yielding paint and run there. PINORRA_SEASON_HOURS shortens it where a day
// takes too long (the sanitizer build).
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
  // Each yield takes 2 µs: a yielding tree of some 15,000 yields takes 30 ms.
  p.Sys.MsPerYield = 0.002;
  long ticksInsideAnother = 0;
  auto countNested = [&](Timer& timer) {
    timer.OnTimer = [&p, &ticksInsideAnother, tick = timer.OnTimer] {
      ticksInsideAnother += p.Sys.DispatchDepth() > 1;
      tick();
    };
  };
  countNested(s.TimerMain);
  countNested(s.TimerAnimTree);
  long abouts = 0;
  double bright = 0;
  for (double minute = 0; minute < minutes; ++minute) {
    if (minute == static_cast<long>(minutes / 2)) {
      EXPECT_GT(ticksInsideAnother, 0) << "no tick ran inside a yielding paint";
      p.Sys.MsPerYield = 0;
    }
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
    ASSERT_TRUE(s.Tree.DecorShade == s.Anim.DecorShadeBase ||
                (s.Tree.DecorShade >= 155 && s.Tree.DecorShade <= 200))
        << s.Tree.DecorShade;
    ASSERT_TRUE(s.Tree.FillShade == 140 || s.Tree.FillShade == 180) << s.Tree.FillShade;
    ASSERT_EQ(p.Canvas().DrawWidth, 2);
    bright += s.Tree.FillShade == 180;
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
