#include <gtest/gtest.h>

#include "support/Fixtures.h"

namespace Pinorra {
namespace {

using Testing::Program;

TEST(Startup, LoadingSetsTheRestingShadesAndArmsTheScene) {
  Program p;
  const Form1State& s = p.State();
  EXPECT_DOUBLE_EQ(s.Tree.RedFactor, 0.1);
  EXPECT_DOUBLE_EQ(s.Tree.GreenFactor, 0.9);
  EXPECT_DOUBLE_EQ(s.Tree.BlueFactor, 0.1);
  EXPECT_DOUBLE_EQ(s.Anim.DecorShadeBase, 120);
  EXPECT_DOUBLE_EQ(s.Tree.DecorShade, s.Anim.DecorShadeBase);
  EXPECT_DOUBLE_EQ(s.Tree.BranchShade, 150);
  EXPECT_DOUBLE_EQ(s.Tree.FillShade, 140);
  EXPECT_TRUE(s.Tree.YieldWhileDrawing);
  EXPECT_FALSE(s.Anim.LastAnimChoice.has_value());
  EXPECT_EQ(s.SceneMode, "ReDrawTree");
  EXPECT_DOUBLE_EQ(s.SnowRadius, 1);
  EXPECT_FLOAT_EQ(s.CanvasScaleWidth, 7750);
  EXPECT_FLOAT_EQ(s.CanvasScaleHeight, 9120);
  EXPECT_EQ(p.Sys.Randomized, 1);
  EXPECT_GE(p.Sys.Yields, 1);  // what was pending ran once before the scene was armed
  EXPECT_TRUE(p.Main().TimerMain.Enabled());
  EXPECT_EQ(p.Main().TimerMain.Interval(), 10);
  EXPECT_FALSE(p.Main().TimerAnimTree.Enabled());
  EXPECT_EQ(p.Main().TimerAnimTree.Interval(), 1000);
  EXPECT_EQ(p.Canvas().DrawWidth, 2);
  // Shown when the start-up's show completes, after every load step.
  EXPECT_TRUE(p.MainWindow().Visible());
  EXPECT_TRUE(p.MainWindow().Centred);
  EXPECT_FALSE(p.MainWindow().Shape());
}

TEST(Startup, CanvasAndWindowCoverTheSamePixelsOnEveryScreen) {
  struct Case {
    double Tpp;
    float CanvasW, CanvasH, WindowW, WindowH;
  };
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
  EXPECT_EQ(buttons, (std::vector<std::string>{"Command14 cls", "Command8 Tree", "Command4 Anim",
                                               "Command18 hide Region", "Command17 hide buttons",
                                               "Command13 Region"}));
}

TEST(Startup, ClsClearsTheCanvasToItsBackground) {
  Program p;
  Surface& canvas = p.Canvas();
  canvas.PSet(300, 300, RGB(255, 255, 255));
  p.Main().Command14_Click();
  EXPECT_EQ(canvas.GetPixel(20, 20), DesignBackColour);
  EXPECT_FLOAT_EQ(canvas.CurrentX, 0);
}

TEST(Startup, ClosingTheMainWindowLetsPendingEventsRunAndEnds) {
  Program p;
  const long before = p.Sys.Yields;
  p.Sys.Fire(p.Main().Win->OnQueryUnload);
  EXPECT_EQ(p.Sys.Yields, before + 1);
  EXPECT_TRUE(p.Sys.Ended);
}

}  // namespace
}  // namespace Pinorra
