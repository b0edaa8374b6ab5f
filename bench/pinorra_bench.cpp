// Speed figures on the real surface and Qt's offscreen platform, each the median of
// repeated runs at DesignScale 1.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "anim/TreeAnimation.h"
#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"
#include "shell/WindowShaping.h"
#include "support/Fixtures.h"
#include "tree/TreeCommand.h"

namespace {

using namespace Pinorra;
constexpr int Runs = 25;

double MedianMs(const std::function<void()>& run, int runs = Runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
  return ms[static_cast<std::size_t>(runs / 2)];
}

void Print(const char* name, double value, const char* unit) {
  std::printf("%s: %.4g %s\n", name, value, unit);
}

// The same primitives, as the library a developer would reach for draws them.
void ReplayWithQPainter(const std::vector<SurfaceOp>& ops, QImage& image) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPointF current;
  for (const SurfaceOp& op : ops) {
    const QColor colour(RedOf(op.Colour), GreenOf(op.Colour), BlueOf(op.Colour));
    painter.setPen(QPen(colour, 2, Qt::SolidLine));
    switch (op.What) {
      case SurfaceOp::Kind::Line:
      case SurfaceOp::Kind::LineContinued:
        painter.drawLine(QPointF(op.X1 / 15, op.Y1 / 15), QPointF(op.X2 / 15, op.Y2 / 15));
        break;
      case SurfaceOp::Kind::Circle:
        painter.drawEllipse(QPointF(op.X1 / 15, op.Y1 / 15), op.Radius / 15, op.Radius / 15);
        break;
      case SurfaceOp::Kind::PSet:
        painter.drawPoint(QPointF(op.X1 / 15, op.Y1 / 15));
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  auto platform = MakeQtPlatform(argc, argv, "pinorra_bench");
  Module1 program(*platform, BuildVariant::Pinorra);
  platform->Dispatch([&] { program.Main(); });
  Form1& main = program.Form1Slot.Get();
  TreePainter& s = main.State.Tree;
  main.TimerMain.SetEnabled(false);  // the scene must not start inside the measured yields
  program.Form2Slot.Unload();

  s.YieldWhileDrawing = true;
  const double tree = MedianMs([&] { Command8_Click(s); });
  s.YieldWhileDrawing = false;
  const double treeNoYield = MedianMs([&] { Command8_Click(s); });

  Testing::Recording rec;
  s.Canvas.Recorder = &rec;
  Command8_Click(s);
  s.Canvas.Recorder = nullptr;
  QImage image(517, 608, QImage::Format_RGB32);
  const double qpainter = MedianMs([&] { ReplayWithQPainter(rec.Ops, image); });

  Print("tree_command_ms", tree, "ms");
  Print("tree_command_noyield_ms", treeNoYield, "ms");
  Print("qpainter_same_primitives_ms", qpainter, "ms");
  Print("tree_command_ratio", tree / qpainter, "x");
  Print("tree_yield_overhead_ratio", tree / treeNoYield, "x");

  s.Canvas.Mode = ScaleMode::Pixels;
  const double region = MedianMs([&] {
    RegionHandle r = RegionFromPicture(program.Regions, s.Canvas);
    program.Regions.Free(r);
  });
  volatile std::uint32_t sink = 0;
  const double scan = MedianMs([&] {
    const Bitmap& b = s.Canvas.Image();
    std::uint32_t acc = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        acc += b.Pixel(x, y) != b.Data()[0];
    sink = acc;
  });
  s.Canvas.Mode = ScaleMode::Twips;
  Print("region_ms", region, "ms");
  Print("scan_ms", scan, "ms");
  Print("region_ratio", region / scan, "x");

  // One tick that paints every decoration and repaints no tree (choice 5, bright shade
  // 159), on the double so that the random numbers can be chosen; the surface is the same.
  Testing::Program fake;
  TreePainter& f = fake.Tree();
  TreeAnimation& anim = fake.State().Anim;
  fake.Main().TimerMain.SetEnabled(false);
  Command8_Click(f);
  // Ticks from the resting shade, each taking its random numbers from the script.
  auto ticksMs = [&](std::initializer_list<float> script, int ticks) {
    return MedianMs([&] {
      anim.LastAnimChoice.reset();
      f.DecorShade = anim.DecorShadeBase;
      f.YieldWhileDrawing = false;
      fake.Sys.Script(script);
      for (int i = 0; i < ticks; ++i)
        TimerAnimTree_Timer(anim, BuildVariant::Pinorra);
    });
  };
  Print("anim_tick_ms", ticksMs({0.5f, 0.45f, 0.1f}, 1), "ms");
  // The same tick drawn step by step with a yield after each (choice 3, shade 159): no look
  // comes between the steps here, so the kept pixels are replayed whole at each pass's end.
  Print("anim_yield_tick_ms", ticksMs({0.5f, 0.25f, 0.1f}, 1), "ms");
  // Two ticks that each repaint the whole tree as well: bright (shade 196) and back.
  const double repaintTicks = ticksMs({0.5f, 0.45f, 0.9f, 0.5f, 0.35f}, 2);
  Print("anim_repaint_tick_ms", repaintTicks / 2, "ms");
  Print("anim_kept_spans", static_cast<double>(f.Canvas.Batch().KeptSpans()), "spans");
  Print("anim_replays", static_cast<double>(f.Canvas.Batch().Replays), "passes");
  Print("anim_yielding_replays", static_cast<double>(f.Canvas.Batch().YieldingReplays), "passes");
  (void)sink;
  return 0;
}
