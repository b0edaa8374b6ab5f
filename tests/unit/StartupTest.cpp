/*
 * Checks the state in which the program comes up and the ways in which it ends, on the fake
 * platform, whose clock the tests advance by hand. A constructed Program has already loaded, so a
 * recorder attached before the first advance catches the first tree from its opening stroke. The
 * case of a second copy builds the platform and Module1 itself instead, because the flag for the
 * other copy has to be set before Main runs.
 */
#include <gtest/gtest.h>

#include <utility>

#include "support/Fixtures.h"
#include "support/TreeGeometry.h"
#include "tree/TreeScale.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;
using Testing::Program;
using Testing::Recording;

// The tree's colour weights: shade 150, for example, gives RGB(15, 135, 15).
Colour Green(double shade) {
  return ShadeColourOf(0.1, 0.9, 0.1, shade);
}

// Loading draws nothing: the window stands centred and unshaped over a blank canvas, and the
// first tree, ten milliseconds on, is painted in the resting shades; the animation's first
// tick comes a second after that.
TEST(Startup, TheFirstTreeIsPaintedInTheRestingShadesAndTheAnimationFollowsASecondLater) {
  Program p;
  EXPECT_TRUE(p.MainWindow().Visible());
  EXPECT_TRUE(p.MainWindow().Centred);
  EXPECT_FALSE(p.MainWindow().Shape());
  EXPECT_EQ(p.Sys.Randomized, 1);
  Recording rec;
  p.Canvas().Recorder = &rec;
  p.Sys.Advance(10);
  // After the clearing and the foot: the lowest tier's branches, then its fill.
  const std::size_t branches = 1 + Testing::FootLines;
  // The clearing is stroke 0 and the foot's 701 lines follow, so the branches begin at 702; their
  // 81 steps of three lines put the first fill line at 945.
  const std::size_t fill = branches + 3 * (2 * 40 + 1);
  ASSERT_GT(rec.Ops.size(), fill);
  EXPECT_EQ(rec.Ops[branches].Colour, Green(150));
  EXPECT_NE(rec.Ops[branches - 1].Colour, Green(150));  // the foot is shaded apart
  EXPECT_EQ(rec.Ops[fill].Colour, Green(140));
  const auto baubles = rec.Of(Kind::Circle), halo = rec.Of(Kind::PSet);
  ASSERT_FALSE(baubles.empty());
  ASSERT_FALSE(halo.empty());
  EXPECT_EQ(baubles.front().Colour, Green(120));
  EXPECT_EQ(halo.front().Colour, Green(120));

  rec.Ops.clear();
  // Stopping one millisecond short and then taking that one as well pins the delay at exactly 1000
  // ms.
  p.Sys.Advance(999);
  EXPECT_TRUE(rec.Ops.empty()) << rec.Ops.size() << " strokes before the animation's first tick";
  p.Sys.Advance(1);
  EXPECT_FALSE(rec.Ops.empty());
}

TEST(Startup, CanvasAndWindowCoverTheSamePixelsOnEveryScreen) {
  struct Case {
    double Tpp;
    float CanvasW, CanvasH, WindowW, WindowH;
  };
  // Both screens give the same pixels: 7750 / 15 and 6200 / 12 are each 516.67, held as 517, and
  // the heights divide to 608. The window is 10 twips smaller each way in both cases, so this
  // margin does not scale with the pixel.
  for (Case c : {Case{15, 7750, 9120, 7740, 9110}, Case{12, 6200, 7296, 6190, 7286}}) {
    Program p(c.Tpp, c.Tpp);
    PictureBox& canvas = p.Main().Picture1;
    EXPECT_FLOAT_EQ(canvas.Left(), 0);
    EXPECT_FLOAT_EQ(canvas.Top(), 0);
    EXPECT_FLOAT_EQ(canvas.Width(), c.CanvasW);
    EXPECT_FLOAT_EQ(canvas.Height(), c.CanvasH);
    EXPECT_FLOAT_EQ(p.Main().Win->Width(), c.WindowW);
    EXPECT_FLOAT_EQ(p.Main().Win->Height(), c.WindowH);
    EXPECT_EQ(canvas.Canvas.Image().Width(), 517);
    EXPECT_EQ(canvas.Canvas.Image().Height(), 608);
    EXPECT_FLOAT_EQ(p.State().CanvasScaleWidth, c.CanvasW);
  }
}

TEST(Startup, SplashStandsWithItsCaptionAndNoButtons) {
  Program p;
  Form2* splash = p.App.Form2Slot.IfLoaded();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->Label2.Caption(), "Loading Tree...");
  EXPECT_FALSE(splash->Image1.Visible());
  EXPECT_FALSE(splash->ImageClose.Visible());
  EXPECT_TRUE(splash->Win->Visible());
  EXPECT_FALSE(splash->Timer1.Enabled());
}

TEST(Startup, ASecondCopyShowsItsSplashAndEnds) {
  FakePlatform sys;
  sys.AnotherCopyRuns = true;
  Module1 app(sys, BuildVariant::Pinorra);
  sys.Fire([&] { app.Main(); });
  EXPECT_TRUE(sys.Ended);
  ASSERT_TRUE(app.Form2Slot.Loaded());
  EXPECT_TRUE(app.Form2Slot.IfLoaded()->Win->Visible());  // the splash was up first
  // The main form is loaded by now, but the program ends before it is shown or its timer is
  // started.
  Form1& main = *app.Form1Slot.IfLoaded();
  EXPECT_FALSE(main.Win->Visible());
  EXPECT_FALSE(main.TimerMain.Enabled());
  EXPECT_EQ(sys.Randomized, 0);
  sys.Advance(30000);  // nothing runs after End
  EXPECT_EQ(main.State.SceneMode, "");
}

TEST(Startup, HiddenCommandButtonsAreNamedSubroutinesNeverShown) {
  Program p;
  std::vector<std::string> buttons;
  for (Control* c : p.Main().Win->Controls())
    if (auto* b = dynamic_cast<CommandButton*>(c)) {
      buttons.push_back(b->Name + " " + b->Caption);
      EXPECT_FALSE(b->Visible());
    }
  // The comparison includes the order of the controls, so moving a button fails here just as
  // renaming one does.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Command14 cls", "Command8 Tree", "Command4 Anim",
                                               "Command18 hide Region", "Command17 hide buttons",
                                               "Command13 Region"}));
}

// The background, which the window's shape cuts away, is the design's dark green.
TEST(Startup, ClsClearsTheCanvasToItsDarkGreenBackground) {
  Program p;
  Surface& canvas = p.Canvas();
  // 300 twips is pixel 20, which the loop below checks along with two opposite corners.
  canvas.PSet(300, 300, RGB(255, 255, 255));
  p.Main().Command14_Click();
  for (auto [x, y] : {std::pair{0, 0}, {20, 20}, {516, 607}})
    EXPECT_EQ(canvas.GetPixel(x, y), RGB(0, 64, 0)) << x << "," << y;
  EXPECT_FLOAT_EQ(canvas.CurrentX, 0);
}

TEST(Startup, ClosingTheMainWindowLetsPendingEventsRunAndEnds) {
  Program p;
  // Yields is a running count, so only its growth from here on says anything about the closing.
  const long before = p.Sys.Yields;
  p.Sys.Fire(p.Main().Win->OnQueryUnload);
  EXPECT_EQ(p.Sys.Yields, before + 1);
  EXPECT_TRUE(p.Sys.Ended);
}

}  // namespace
}  // namespace Pinorra
