// Pinorra with test hooks, once the tree stands:
//   GAP_MS       the animation stops and a dot on a bauble turns red, and GAP_MS later blue,
//                once a second: two changes close together, both of which must show;
//   once MS      the animation stops and the dot turns red once, MS after the tree stood;
//                some frames later it says so on its standard error;
//   yield MS     the animation stops and once a second one handler turns the dot red,
//                yields for MS (at once and again until MS have passed), and turns it blue
//                and green by turns;
//   mirror FILE  the snow falls at once; when FILE.ask appears and the animation and the
//                snow have each ticked ten times since the tree stood, both stop and, some
//                frames later, the canvas is written to FILE as a PPM.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"

namespace {

using namespace Pinorra;

constexpr int PairEveryMs = 1000;  // from one red dot to the next
constexpr int LookEveryMs = 100;   // for the tree, and for FILE.ask
constexpr int SettleMs = 200;      // some frames, for the last changes to reach the screen
constexpr float DotX = 3850;       // twips: the lowest tier's middle bauble
constexpr float DotY = 7700;
constexpr int DotPen = 6;
constexpr long long SnowAfterMs = 21000;
constexpr int TicksBeforeMirror = 10;  // of the animation and of the snow, each

void WritePpm(const Bitmap& image, const std::string& file) {
  const std::string part = file + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P6\n%d %d\n255\n", image.Width(), image.Height());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const Colour c = FromPixel(image.Pixel(x, y));
      const unsigned char rgb[3] = {static_cast<unsigned char>(RedOf(c)),
                                    static_cast<unsigned char>(GreenOf(c)),
                                    static_cast<unsigned char>(BlueOf(c))};
      std::fwrite(rgb, 1, 3, out);
    }
  std::fclose(out);
  std::rename(part.c_str(), file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "pairs";
  const std::string value = argv[argc > 2 ? 2 : 1];
  int qtArgc = 1;
  auto platform = MakeQtPlatform(qtArgc, argv, "Pinorra");
  Module1 program(*platform, BuildVariant::Pinorra);
  platform->Dispatch([&] { program.Main(); });
  Form1& form = program.Form1Slot.Get();
  Surface& canvas = form.Picture1.Canvas;
  Timer& hook = form.Win->AddTimer("Hook", LookEveryMs);
  bool treeStood = false, red = false, asked = false, blue = false;
  int animTicks = 0, mainTicks = 0;
  auto counted = [&treeStood](Timer& timer, int& ticks) {
    timer.OnTimer = [&treeStood, &ticks, tick = timer.OnTimer] {
      ticks += treeStood;
      tick();
    };
  };
  counted(form.TimerAnimTree, animTicks);
  counted(form.TimerMain, mainTicks);
  hook.OnTimer = [&] {
    if (!form.Win->Shape() || !form.Win->Visible()) return;  // the tree is not up yet
    if (!treeStood) {
      treeStood = true;
      if (mode == "mirror") {
        form.State.SceneStartUptimeMs -= SnowAfterMs;
      } else {
        form.TimerAnimTree.SetEnabled(false);
        hook.SetInterval(mode == "once" ? std::atoi(value.c_str()) : PairEveryMs);
        return;
      }
    }
    if (mode == "mirror") {
      if (asked) {
        WritePpm(canvas.Image(), value);
        hook.SetEnabled(false);
      } else if (animTicks >= TicksBeforeMirror && mainTicks >= TicksBeforeMirror &&
                 access((value + ".ask").c_str(), F_OK) == 0) {
        asked = true;
        form.TimerAnimTree.SetEnabled(false);
        form.TimerMain.SetEnabled(false);
        hook.SetInterval(SettleMs);
      }
      return;
    }
    auto dot = [&](Colour colour) {
      const int pen = canvas.DrawWidth;
      canvas.DrawWidth = DotPen;
      canvas.PSet(DotX, DotY, colour);
      canvas.DrawWidth = pen;
    };
    if (mode == "yield") {
      dot(RGB(255, 0, 0));
      const auto until =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(value.c_str()));
      do {
        platform->DoEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(500));  // the drawing between
      } while (std::chrono::steady_clock::now() < until);
      blue = !blue;
      dot(blue ? RGB(0, 0, 255) : RGB(0, 255, 0));
      return;
    }
    if (red && mode == "once") {
      std::fprintf(stderr, "the red dot has had some frames to show\n");
      hook.SetEnabled(false);
      return;
    }
    red = !red;
    dot(red ? RGB(255, 0, 0) : RGB(0, 0, 255));
    if (mode == "once") {
      hook.SetInterval(SettleMs);
      return;
    }
    const int gapMs = std::atoi(value.c_str());
    hook.SetInterval(red ? gapMs : PairEveryMs - gapMs);
  };
  hook.SetEnabled(true);
  return platform->Run();
}
