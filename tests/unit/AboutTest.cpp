#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "shell/Form2.h"
#include "shell/WebSiteUrl.h"
#include "support/Fixtures.h"
#include "tree/TreeScale.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;
using Testing::Program;
using Testing::Recording;

// The scene standing, its animation and snow stopped so that the canvas holds still.
struct Desktop {
  explicit Desktop(double tpp = 15) : P(tpp, tpp) {
    P.Sys.Advance(10);
    P.Main().TimerAnimTree.SetEnabled(false);
    P.Main().TimerMain.SetEnabled(false);
  }
  Form2& ClickTree() {
    P.Sys.Fire(P.Main().Picture1.OnClick);
    return *P.App.Form2Slot.IfLoaded();
  }
  FakeWindow& AboutWindow() { return static_cast<FakeWindow&>(*P.App.Form2Slot.IfLoaded()->Win); }
  Program P;
};

TEST(AboutWindow, AClickOnTheTreeLoadsItInItsDesignState) {
  Desktop d;
  Form2& about = d.ClickTree();
  FakeWindow& win = d.AboutWindow();
  EXPECT_TRUE(win.Visible());
  EXPECT_TRUE(win.Centred);
  EXPECT_EQ(win.FrontCount, 1);
  EXPECT_TRUE(about.Timer1.Enabled());
  EXPECT_EQ(about.Timer1.Interval(), 300);
  EXPECT_EQ(about.Label2.Caption(), "Pinorra V2015 pinorra.example");
  EXPECT_TRUE(about.Image1.Visible());
  EXPECT_TRUE(about.ImageClose.Visible());
  EXPECT_EQ(about.ImageClose.ToolTip, "End");
  EXPECT_EQ(about.Image1.ToolTip, "Close");
  // Every control can be clicked: each lies whole on the rounded window, and none covers
  // another; the Close button stands left of the End button.
  struct Box {
    const char* Name;
    int Left, Top, Right, Bottom;  // pixels
  };
  auto box = [](const char* name, const Control& c) {
    auto px = [](float twips) { return static_cast<int>(std::nearbyint(twips / 15)); };
    return Box{name, px(c.Left()), px(c.Top()), px(c.Left() + c.Width()), px(c.Top() + c.Height())};
  };
  const Box boxes[] = {box("End", about.ImageClose), box("Close", about.Image1),
                       box("Label2", about.Label2)};
  ASSERT_TRUE(win.Shape());
  for (const Box& b : boxes) {
    EXPECT_LT(b.Left, b.Right) << b.Name;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x)
        ASSERT_TRUE(win.Shape()->Contains(x, y)) << b.Name << " is cut at " << x << "," << y;
    for (const Box& other : boxes)
      EXPECT_TRUE(&b == &other || b.Right <= other.Left || other.Right <= b.Left ||
                  b.Bottom <= other.Top || other.Bottom <= b.Top)
          << b.Name << " covers " << other.Name;
  }
  EXPECT_LT(boxes[1].Right, boxes[0].Left);
  EXPECT_TRUE(about.Label2.Style.HandCursor);
  EXPECT_EQ(about.Label2.Style.ForeColour, RGB(128, 255, 128));
  // Rounded by 50 × 50-pixel corners over 133 × 84 pixels.
  ASSERT_TRUE(win.Shape());
  EXPECT_EQ(win.Shape()->Area(), Region::RoundRect(133, 84, 50, 50).Area());
  EXPECT_FALSE(win.Shape()->Contains(0, 0));
  EXPECT_TRUE(win.Shape()->Contains(66, 42));
  // The star is there until the first tick of the live view.
  EXPECT_NE(win.FormSurface()->GetPixel(66, 42), DesignBackColour);
}

TEST(AboutWindow, ItsStarCountsOutlinesByTheScreensPixel) {
  struct Case {
    double Tpp;
    int Outlines;
    double LastShade;
  };
  for (Case c : {Case{15, 28, 316}, Case{12, 22, 268}}) {
    Desktop d(c.Tpp);
    Form2& about = d.ClickTree();
    Recording rec;
    about.Win->FormSurface()->Recorder = &rec;
    about.DrawAboutStar();
    EXPECT_EQ(rec.Count(Kind::Line), c.Outlines) << c.Tpp;
    EXPECT_EQ(rec.Ops.back().Colour, ShadeColourOf(0.1, 0.9, 0.1, c.LastShade)) << c.Tpp;
    EXPECT_EQ(rec.Ops.front().Y1, 630 - static_cast<int>(500 * c.Tpp / 15)) << c.Tpp;
    EXPECT_EQ(about.Win->FormSurface()->DrawWidth, 2);
  }
  EXPECT_EQ(ShadeColourOf(0.1, 0.9, 0.1, 316), RGB(32, 255, 32));
}

TEST(AboutWindow, TheLiveViewCopiesTheCanvasItselfFromTheMiddle) {
  Desktop d;
  Form2& about = d.ClickTree();
  Surface& canvas = d.P.Canvas();
  // Background and flakes: what the canvas holds, not what the window's shape shows.
  canvas.Cls();
  canvas.DrawWidth = 2;
  canvas.PSet(192 * 15, 262 * 15, RGB(1, 2, 3));
  canvas.PSet(300 * 15, 300 * 15, RGB(4, 5, 6));
  d.P.Sys.Advance(299);
  Surface& view = *about.Win->FormSurface();
  EXPECT_NE(view.GetPixel(0, 0), RGB(1, 2, 3));
  d.P.Sys.Advance(1);
  // The source point: half the About window up and left of the main window's centre.
  EXPECT_EQ(view.GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(view.GetPixel(300 - 192, 300 - 262), RGB(4, 5, 6));
  EXPECT_EQ(view.GetPixel(66, 42), DesignBackColour);  // the star is gone
  for (int y = 0; y < 84; ++y)
    for (int x = 0; x < 133; ++x)
      ASSERT_EQ(view.GetPixel(x, y), canvas.GetPixel(192 + x, 262 + y)) << x << "," << y;
  canvas.PSet(200 * 15, 270 * 15, RGB(7, 8, 9));
  d.P.Sys.Advance(300);  // every 300 ms
  EXPECT_EQ(view.GetPixel(8, 8), RGB(7, 8, 9));
}

// At every pixel size the window's pixels, its rounded region, its buttons and the live
// view's source come from one rounding: the nearest pixel, a tie to the even one (at 16
// twips a pixel the 1992-twip window is 124.5 pixels: 124, region and all).
TEST(AboutWindow, WindowRegionButtonsAndViewAgreeAtEveryPixelSize) {
  for (double tpp : {15.0, 16.0, 12.0, 10.0}) {
    Desktop d(tpp);
    Form2& about = d.ClickTree();
    FakeWindow& win = d.AboutWindow();
    auto pixels = [tpp](double twips) { return static_cast<int>(std::nearbyint(twips / tpp)); };
    const int w = pixels(1992), h = pixels(1260);
    EXPECT_EQ(win.PixelWidth(), w) << tpp;
    EXPECT_EQ(win.PixelHeight(), h) << tpp;
    EXPECT_EQ(win.FormSurface()->Image().Width(), w) << tpp;
    EXPECT_EQ(win.FormSurface()->Image().Height(), h) << tpp;
    ASSERT_TRUE(win.Shape());
    const Region rounded = Region::RoundRect(w, h, 50, 50);
    EXPECT_EQ(win.Shape()->Rectangles(), rounded.Rectangles()) << tpp;  // the corner arcs too
    int right = 0, bottom = 0;
    for (const Rect& r : win.Shape()->Rectangles()) {
      right = std::max(right, r.Right);
      bottom = std::max(bottom, r.Bottom);
    }
    EXPECT_EQ(right, w) << tpp;
    EXPECT_EQ(bottom, h) << tpp;
    // The End button's right edge 200 twips in from the window's, the Close button 50 twips
    // left of it; both pictures are 20 pixels wide.
    EXPECT_FLOAT_EQ(about.ImageClose.Left(), static_cast<float>(1992 - 20 * tpp - 200)) << tpp;
    EXPECT_FLOAT_EQ(about.Image1.Left(), static_cast<float>(1992 - 40 * tpp - 250)) << tpp;

    // The view copies the canvas from half the About window up and left of the main
    // window's centre, in whole pixels.
    const int sx = pixels(d.P.Main().Win->Width() / 2 - 1992.0f / 2);
    const int sy = pixels(d.P.Main().Win->Height() / 2 - 1260.0f / 2);
    Surface& canvas = d.P.Canvas();
    canvas.Cls();
    canvas.DrawWidth = 1;
    canvas.PSet(static_cast<float>(sx * tpp), static_cast<float>(sy * tpp), RGB(1, 2, 3));
    canvas.PSet(static_cast<float>((sx + 1) * tpp), static_cast<float>(sy * tpp), RGB(4, 5, 6));
    d.P.Sys.Advance(300);
    EXPECT_EQ(win.FormSurface()->GetPixel(0, 0), RGB(1, 2, 3)) << tpp;
    EXPECT_EQ(win.FormSurface()->GetPixel(1, 0), RGB(4, 5, 6)) << tpp;
  }
}

TEST(AboutWindow, ASecondClickOnlyBringsItToTheFront) {
  Desktop d;
  Form2& about = d.ClickTree();
  Recording rec;
  about.Win->FormSurface()->Recorder = &rec;
  Form2& again = d.ClickTree();
  EXPECT_EQ(&again, &about);
  EXPECT_EQ(d.AboutWindow().FrontCount, 2);
  EXPECT_EQ(d.AboutWindow().ShapeCount, 1);
  EXPECT_TRUE(rec.Ops.empty());  // no second star
  EXPECT_TRUE(about.Timer1.Enabled());
}

TEST(AboutWindow, CloseUnloadsAndTheNextOpeningStartsAfresh) {
  Desktop d;
  Form2& first = d.ClickTree();
  first.Timer1.OnTimer();  // the live view replaced the star
  d.P.Sys.Fire(first.Image1.OnClick);
  EXPECT_FALSE(d.P.App.Form2Slot.Loaded());
  d.P.Sys.Advance(1000);  // its timer went with it
  Form2& second = d.ClickTree();
  EXPECT_EQ(d.AboutWindow().ShapeCount, 1);
  EXPECT_NE(second.Win->FormSurface()->GetPixel(66, 42), DesignBackColour);
  EXPECT_EQ(d.AboutWindow().FrontCount, 1);
}

TEST(AboutWindow, TheLinkOpensTheAddressOnceAndUnloads) {
  Desktop d;
  Form2& about = d.ClickTree();
  d.P.Sys.Fire(about.Label2.OnClick);
  EXPECT_EQ(d.P.Sys.OpenedUrls, std::vector<std::string>{"https://pinorra.example"});
  EXPECT_FALSE(d.P.App.Form2Slot.Loaded());
}

// Every click on the link closes the About window, and the next click on the tree opens a
// new one under the pointer: a quick run of clicks is one intent, which opens the site once.
TEST(AboutWindow, LinkClicksWithinASecondOfTheLastLaunchOpenNothingMore) {
  Desktop d;
  struct Click {
    double AfterMs;
    bool Opens;
  };
  int at = 0;
  for (Click c : {Click{0, true}, Click{10, false}, Click{989, false}, Click{1, true},
                  Click{999, false}, Click{1, true}, Click{5000, true}}) {
    d.P.Sys.Advance(c.AfterMs);
    const std::size_t before = d.P.Sys.OpenedUrls.size();
    d.P.Sys.Fire(d.ClickTree().Label2.OnClick);
    EXPECT_EQ(d.P.Sys.OpenedUrls.size(), before + c.Opens) << "click " << at;
    EXPECT_FALSE(d.P.App.Form2Slot.Loaded()) << "click " << at;  // it goes either way
    ++at;
  }
}

TEST(AboutWindow, AMissingUrlHandlerLeavesTheProgramRunning) {
  Desktop d;
  d.P.Sys.UrlHandlerPresent = false;
  d.P.Sys.Fire(d.ClickTree().Label2.OnClick);
  EXPECT_FALSE(d.P.Sys.Ended);
  EXPECT_FALSE(d.P.App.Form2Slot.Loaded());
}

TEST(AboutWindow, EndStopsTheProgram) {
  Desktop d;
  d.P.Sys.Fire(d.ClickTree().ImageClose.OnClick);
  EXPECT_TRUE(d.P.Sys.Ended);
}

TEST(AboutWindow, AnAddressThatIsNotAPlainWebSiteIsNeverOpened) {
  for (const char* url :
       {"javascript:alert(1)", "file:///etc/passwd", "https://", "https://a b",
        "https://pinorra.example/path", "https://pinorra.example?x=1",
        "https://user@pinorra.example", "https://-bad.example", "https://pinorra.example:8080",
        "ftp://pinorra.example", "https://pinorra.example/;xdg-open"}) {
    Desktop d;
    FormSlot<Form2> slot(d.P.Sys, [&] {
      return std::make_unique<Form2>(d.P.Sys, d.P.App.Regions, slot, *d.P.Main().Win, d.P.Canvas(),
                                     url, d.P.App.Launches);
    });
    testing::internal::CaptureStderr();
    d.P.Sys.Fire(slot.Get().Label2.OnClick);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(d.P.Sys.OpenedUrls.empty()) << url;
    EXPECT_FALSE(slot.Loaded()) << url;  // the window goes all the same
    EXPECT_NE(warning.find("not opening"), std::string::npos) << url;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << url;
  }
}

TEST(WebSiteUrl, APlainHttpOrHttpsHostIsAccepted) {
  struct Case {
    const char* Url;
    const char* Host;
  };
  for (Case c :
       {Case{"https://pinorra.example", "pinorra.example"},
        Case{"http://pinorra.example/", "pinorra.example"}, Case{"https://localhost", "localhost"},
        Case{"https://a-b.c9.example", "a-b.c9.example"}}) {
    EXPECT_EQ(WebSiteHost(c.Url), std::optional<std::string>(c.Host)) << c.Url;
  }
  EXPECT_EQ(WebSiteHost(WebSiteUrl()), std::optional<std::string>("pinorra.example"));
}

TEST(Splash, ALabelClickDuringTheSplashClosesItEarly) {
  Program p;
  Form2& splash = *p.App.Form2Slot.IfLoaded();
  EXPECT_EQ(splash.Label2.Caption(), "Loading Tree...");
  p.Sys.Fire(splash.Label2.OnClick);
  EXPECT_FALSE(p.App.Form2Slot.Loaded());
  EXPECT_EQ(p.Sys.OpenedUrls.size(), 1u);
  p.Sys.Advance(10);  // the sequencer's unload then finds nothing to do
  EXPECT_FALSE(p.App.Form2Slot.Loaded());
  EXPECT_TRUE(p.MainWindow().Visible());
  EXPECT_EQ(p.State().SceneMode, "DrawRandSnow");
}

TEST(Splash, TheAboutWindowLaterShowsItsDesignCaptionAndButtons) {
  Desktop d;
  Form2& about = d.ClickTree();
  EXPECT_EQ(about.Label2.Caption(), "Pinorra V2015 pinorra.example");
  EXPECT_TRUE(about.Image1.Visible());
  EXPECT_TRUE(about.ImageClose.Visible());
}

}  // namespace
}  // namespace Pinorra
