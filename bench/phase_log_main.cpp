// Pinorra as the executable starts it, writing a line for every tick of the tree animation
// that changed the picture: when it began and ended (nanoseconds on the monotonic clock), the
// decoration shade it left, and 1 when some of its changes still waited for a present as it
// ended (0 when a present inside its yields had already taken them all). The picture that
// tick left stands until the next such tick begins. For bench/steady.sh; the program itself
// keeps no log. Usage: pinorra_phase_log FILE
#include <cstdio>

#include "MonotonicClock.h"
#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"

using Pinorra::Bench::MonotonicNs;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pinorra_phase_log FILE\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (!log) {
    std::perror(argv[1]);
    return 1;
  }
  int qtArgc = 1;
  auto platform = Pinorra::MakeQtPlatform(qtArgc, argv, "Pinorra");
  Pinorra::Module1 program(*platform, Pinorra::BuildVariant::Pinorra);
  platform->Dispatch([&] { program.Main(); });
  Pinorra::Form1& form = program.Form1Slot.Get();
  Pinorra::Timer& timer = form.TimerAnimTree;
  timer.OnTimer = [&form, log, tick = timer.OnTimer] {
    const long long start = MonotonicNs();
    const auto choice = form.State.Anim.LastAnimChoice;
    tick();
    // A tick that drew anything records its choice last; one that drew nothing keeps it.
    if (form.State.Anim.LastAnimChoice == choice) return;
    const long long end = MonotonicNs();
    const bool waiting = form.State.Tree.Canvas.HasChanges();
    std::fprintf(log, "%lld %lld %g %d\n", start, end, form.State.Tree.DecorShade, waiting);
    std::fflush(log);  // the program ends without flushing
  };
  return platform->Run();
}
