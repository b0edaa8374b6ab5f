// Pinorra with a test hook: once the tree stands, the animation stops and a dot on a bauble
// turns red, and GAP_MS later blue, once a second: two changes close together, both of which
// must reach the screen. Or, with "once", the dot turns red once, DELAY_MS after the tree
// stood, and stays. Usage: pinorra_close_changes GAP_MS | once DELAY_MS
#include <cstdlib>
#include <string>

#include "app/Module1.h"
#include "platform/qt/QtPlatform.h"

namespace {

constexpr int PairEveryMs = 1000;  // from one red dot to the next
constexpr float DotX = 3850;       // twips: the lowest tier's middle bauble
constexpr float DotY = 7700;
constexpr int DotPen = 6;

}  // namespace

int main(int argc, char** argv) {
  using namespace Pinorra;
  const bool once = argc > 2 && std::string(argv[1]) == "once";
  const int gapMs = std::atoi(argv[argc > 2 ? 2 : 1]);
  int qtArgc = 1;
  auto platform = MakeQtPlatform(qtArgc, argv, "Pinorra");
  Module1 program(*platform, BuildVariant::Pinorra);
  platform->Dispatch([&] { program.Main(); });
  Form1& form = program.Form1Slot.Get();
  Timer& hook = form.Win->AddTimer("CloseChanges", PairEveryMs);
  bool red = false;
  bool treeStood = false;
  hook.OnTimer = [&] {
    if (!form.Win->Shape() || !form.Win->Visible()) return;  // the tree is not up yet
    form.TimerAnimTree.SetEnabled(false);
    if (once && !treeStood) {
      treeStood = true;
      hook.SetInterval(gapMs);
      return;
    }
    Surface& canvas = form.Picture1.Canvas;
    red = !red;
    const int pen = canvas.DrawWidth;
    canvas.DrawWidth = DotPen;
    canvas.PSet(DotX, DotY, red ? RGB(255, 0, 0) : RGB(0, 0, 255));
    canvas.DrawWidth = pen;
    if (once) {
      hook.SetEnabled(false);
      return;
    }
    hook.SetInterval(red ? gapMs : PairEveryMs - gapMs);
  };
  hook.SetEnabled(true);
  return platform->Run();
}
