// Runs Pinorra on a virtual X server for some seconds, saves a screenshot and says where.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "X11Session.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM SCREENSHOT.png [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 25;
  using namespace Pinorra::X11;
  VirtualScreen screen(1024, 768);
  Process program(
      argv[1], {{"DISPLAY", screen.Name()}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}});
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  if (!program.Running()) {
    std::fprintf(stderr, "Pinorra ended early\n");
    return 1;
  }
  Connection(screen.Name()).MovePointer(0, 0);  // the screen shows the pointer too
  int width = 0, height = 0;
  auto pixels = screen.Screenshot(width, height);
  if (!SavePng(argv[2], pixels, width, height)) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  program.Signal(SIGTERM);
  std::printf("Pinorra ran for %d s on a virtual screen; screenshot saved to %s\n", seconds,
              argv[2]);
  return 0;
}
