// The program's canvas, whose animation passes land in batches and replay kept geometry,
// must hold at every moment exactly what drawing every stroke it was asked for one by one
// gives: over the snow, with ticks running inside another handler's yields.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/Fixtures.h"
#include "tree/Baubles.h"
#include "tree/Stars.h"
#include "tree/TreeCommand.h"

namespace Pinorra {
namespace {

long PixelsThatDiffer(const Bitmap& a, const Bitmap& b) {
  long differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      differ += a.Pixel(x, y) != b.Pixel(x, y);
  return differ;
}

// Draws each stroke the canvas is asked for on a surface of its own, at once and unbatched,
// in the scale mode the canvas is in.
struct DirectCopy : SurfaceRecorder {
  explicit DirectCopy(const Surface& canvas)
      : Canvas(canvas),
        Direct(canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY(), canvas.BackColour()) {
    Direct.SetSizeTwips(canvas.ScaleWidth(), canvas.ScaleHeight());
    Direct.PaintPicture(canvas.Image(), 0, 0, 0, 0);
    Direct.CurrentX = canvas.CurrentX;
    Direct.CurrentY = canvas.CurrentY;
  }
  void Record(const SurfaceOp& op) override {
    Direct.Mode = Canvas.Mode;
    Direct.DrawWidth = op.DrawWidth;
    switch (op.What) {
      case SurfaceOp::Kind::Cls:
        Direct.Cls();
        break;
      case SurfaceOp::Kind::Line:
        Direct.Line(op.X1, op.Y1, op.X2, op.Y2, op.Colour);
        break;
      case SurfaceOp::Kind::LineContinued:
        Direct.CurrentX = op.X1;
        Direct.CurrentY = op.Y1;
        Direct.LineTo(op.X2, op.Y2, op.Colour);
        break;
      case SurfaceOp::Kind::Circle:
        Direct.Circle(op.X1, op.Y1, op.Radius, op.Colour);
        break;
      case SurfaceOp::Kind::PSet:
        Direct.PSet(op.X1, op.Y1, op.Colour);
        break;
      case SurfaceOp::Kind::PaintPicture:
        ++Unfollowed;
        break;
    }
  }
  const Surface& Canvas;
  Surface Direct;
  long Unfollowed = 0;
};

TEST(BatchedPasses, TheCanvasHoldsWhatDrawingEachStrokeAtOnceGives) {
  for (double tpp : {10.0, 12.0, 15.0, 16.0}) {
    Testing::Program p(tpp, tpp);
    Form1State& s = p.State();
    // Drawing takes time, so that ticks fall due inside a yielding paint and run there.
    p.Sys.MsPerYield = 0.002;
    long ticksInsideAnother = 0;
    for (Timer* timer : {&s.TimerMain, &s.TimerAnimTree}) {
      timer->OnTimer = [&p, &ticksInsideAnother, tick = timer->OnTimer] {
        ticksInsideAnother += p.Sys.DispatchDepth() > 1;
        tick();
      };
    }
    DirectCopy copy(p.Canvas());
    p.Canvas().Recorder = &copy;
    // Looked at inside the yields as well, as the screen does between a pass's strokes.
    long yields = 0;
    p.Sys.OnYield = [&] {
      if (++yields % 97 != 0) return;
      ASSERT_EQ(PixelsThatDiffer(p.Canvas().Image(), copy.Direct.Image()), 0)
          << tpp << " at yield " << yields;
    };
    // Through the start-up, the tree and half a minute of snow, looked at every 100 ms.
    for (int step = 0; step < 550; ++step) {
      p.Sys.Advance(100);
      const Bitmap& canvas = p.Canvas().Image();
      ASSERT_EQ(canvas.Width(), copy.Direct.Image().Width());
      ASSERT_EQ(canvas.Height(), copy.Direct.Image().Height());
      ASSERT_EQ(PixelsThatDiffer(canvas, copy.Direct.Image()), 0)
          << tpp << " at " << step * 100 << " ms";
      ASSERT_EQ(p.Canvas().CurrentX, copy.Direct.CurrentX) << tpp << " at " << step * 100 << " ms";
      ASSERT_EQ(p.Canvas().CurrentY, copy.Direct.CurrentY) << tpp << " at " << step * 100 << " ms";
    }
    p.Canvas().Recorder = nullptr;
    EXPECT_EQ(copy.Unfollowed, 0);
    EXPECT_EQ(s.SceneMode, "DrawRandSnow") << tpp;
    EXPECT_GT(ticksInsideAnother, 0) << tpp << ": no tick ran inside a yielding paint";
    EXPECT_GT(p.Canvas().Batch().Replays, 100u) << tpp;
    EXPECT_GT(p.Canvas().Batch().YieldingReplaysLookedAt, 0u) << tpp;
  }
}

// Where nothing records the drawing, a replayed pass takes only its strokes' colours; it
// must leave what the recorded one above does, pixel for pixel and point for point.
struct Ignored : SurfaceRecorder {
  void Record(const SurfaceOp&) override {}
};

TEST(BatchedPasses, AnUnrecordedCanvasHoldsWhatARecordedOneDoes) {
  for (double tpp : {10.0, 12.0, 15.0, 16.0}) {
    Testing::Program recorded(tpp, tpp), plain(tpp, tpp);
    Ignored ignored;
    recorded.Canvas().Recorder = &ignored;
    recorded.Sys.MsPerYield = plain.Sys.MsPerYield = 0.002;
    // The point each handler leaves, which the next drawing may start from.
    std::vector<std::pair<float, float>> points[2];
    for (int i = 0; i < 2; ++i) {
      Testing::Program& p = i == 0 ? recorded : plain;
      for (Timer* timer : {&p.State().TimerMain, &p.State().TimerAnimTree}) {
        timer->OnTimer = [&p, &left = points[i], tick = timer->OnTimer] {
          tick();
          left.emplace_back(p.Canvas().CurrentX, p.Canvas().CurrentY);
        };
      }
    }
    for (int step = 0; step < 550; ++step) {
      recorded.Sys.Advance(100);
      plain.Sys.Advance(100);
      ASSERT_EQ(points[1], points[0]) << tpp << " at " << step * 100 << " ms";
      const Bitmap& canvas = plain.Canvas().Image();
      ASSERT_EQ(canvas.Width(), recorded.Canvas().Image().Width());
      ASSERT_EQ(canvas.Height(), recorded.Canvas().Image().Height());
      ASSERT_EQ(PixelsThatDiffer(canvas, recorded.Canvas().Image()), 0)
          << tpp << " at " << step * 100 << " ms";
      ASSERT_EQ(plain.Canvas().CurrentX, recorded.Canvas().CurrentX)
          << tpp << " at " << step * 100 << " ms";
      ASSERT_EQ(plain.Canvas().CurrentY, recorded.Canvas().CurrentY)
          << tpp << " at " << step * 100 << " ms";
    }
    recorded.Canvas().Recorder = nullptr;
    EXPECT_GT(plain.Canvas().Batch().Replays, 100u) << tpp;
    EXPECT_GT(plain.Canvas().Batch().YieldingReplays, 0u) << tpp;
  }
}

// A drawing whose pass replays leaves the current point where drawing it afresh does, even
// where the scene draws over it before anything looks.
TEST(BatchedPasses, AReplayedPassLeavesThePointADrawnOneDoes) {
  const struct {
    const char* Name;
    void (*Draw)(TreePainter&);
  } drawings[] = {{"baubles", DrawBaubles},
                  {"branch stars", DrawBranchStars},
                  {"top star", DrawTopStar},
                  {"tree", [](TreePainter& s) { DrawTree(s, true); }}};
  for (const auto& drawing : drawings) {
    Testing::Program replayed, drawn;
    for (Testing::Program* p : {&replayed, &drawn}) {
      p->Main().TimerMain.SetEnabled(false);
      p->Tree().YieldWhileDrawing = false;
    }
    Surface::PassName name;
    name.Which = 1;
    for (int time = 0; time < 2; ++time) {
      replayed.Canvas().BeginPass(name);
      drawing.Draw(replayed.Tree());
      replayed.Canvas().EndBatch();
    }
    drawing.Draw(drawn.Tree());
    EXPECT_EQ(replayed.Canvas().Batch().Replays, 1u) << drawing.Name;
    EXPECT_EQ(replayed.Canvas().CurrentX, drawn.Canvas().CurrentX) << drawing.Name;
    EXPECT_EQ(replayed.Canvas().CurrentY, drawn.Canvas().CurrentY) << drawing.Name;
    EXPECT_EQ(PixelsThatDiffer(replayed.Canvas().Image(), drawn.Canvas().Image()), 0)
        << drawing.Name;
  }
}

}  // namespace
}  // namespace Pinorra
