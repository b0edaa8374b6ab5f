// Qt's scale factor as users and careless scripts set it: within what a screen can use, at
// the nearest end with one line otherwise, and never a crash, an empty screen or gigabytes.
#include <gtest/gtest.h>
#include <signal.h>

#include "Copies.h"
#include "Scenario.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using namespace X11::Scenario;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;

constexpr auto EndsWithin = 20s;    // a start and an end, on a loaded machine
constexpr int UnscaledWidth = 516;  // the tree's window at 96 DPI, one device pixel a pixel

class ScaleFactor : public Copies {};

TEST_F(ScaleFactor, IsTakenWithinRangeAndSaidOnceWhenItIsNot) {
  struct Case {
    const char* Setting;
    double Taken;
    const char* Said;  // the line's end; empty where the setting stands
  };
  const Case cases[] = {
      {"-1", 0.25, "outside 0.25 to 8; taking 0.25"},
      {"0", 0.25, "outside 0.25 to 8; taking 0.25"},
      {"0.1", 0.25, "outside 0.25 to 8; taking 0.25"},
      {"1e9", 8, "outside 0.25 to 8; taking 8"},
      {"100", 8, "outside 0.25 to 8; taking 8"},
      {"20", 8, "outside 0.25 to 8; taking 8"},
      {"nan", 1, "not a number within 0.25 to 8; taking 1"},
      {"2", 2, ""},
  };
  VirtualScreen screen;
  Connection x(screen.Name());
  for (const Case& c : cases) {
    Environment environment = Folders(Session(screen));
    environment["QT_SCALE_FACTOR"] = c.Setting;
    Process& copy = Start(environment);
    const int width = static_cast<int>(UnscaledWidth * c.Taken);
    EXPECT_TRUE(WaitFor(
        [&] {
          const auto windows = x.ViewableWindowsOf(copy.Pid());
          return windows.size() == 1 && windows[0].Width == width;
        },
        EndsWithin))
        << c.Setting << ": no tree window " << width << " wide; said:\n"
        << Said(copy);
    const std::string said = Said(copy);
    if (*c.Said) {
      EXPECT_EQ(said,
                "Pinorra: QT_SCALE_FACTOR is '" + std::string(c.Setting) + "', " + c.Said + "\n");
    } else {
      EXPECT_EQ(said, "") << c.Setting;
    }
    copy.Signal(SIGTERM);
    EXPECT_EQ(copy.Wait(EndsWithin), 0) << c.Setting;
  }
}

}  // namespace
}  // namespace Pinorra
