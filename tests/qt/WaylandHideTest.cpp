// The real platform natively on a headless Weston: a window hidden just after it sent a
// frame. Qt's Wayland client can abort when a hide falls just as the compositor answers a
// frame; the platform hides only once the answer has come, and runs nothing of the
// program's meanwhile. Weston's protocol log shows what each surface still awaited as it
// went.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/HeadlessWeston.h"
#include "platform/qt/QtPlatformApi.h"

// Qt 6.4's Wayland platform, torn down at the test's end (the program never tears it down:
// it ends at once), leaves some of libwayland's objects and of Mesa's EGL start-up behind;
// whole stacks, so that the suppressions find them by Qt's Wayland library and leave the
// objects the platform asks of libwayland itself checked. Otherwise the sanitized
// programs' suppressions: D-Bus's and fontconfig's caches.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WaylandClient.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:fast_unwind_on_malloc=0";
}

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using Wayland::HeadlessWeston;

constexpr char Title[] = "hide-test";

// For every surface the client that titled a window Title destroyed, in order: how many of
// its frame requests the compositor had not answered by then.
std::vector<int> UnansweredAtEachDestroy(const std::string& log) {
  static const std::regex message(
      R"(\[proto\] client (\S+) (rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)\s*$)");
  static const std::regex newCallback(R"(new id wl_callback@(\d+))");
  std::string client;
  std::istringstream in(log);
  std::vector<std::string> text;
  for (std::string line; std::getline(in, line);)
    text.push_back(line);
  std::map<std::string, std::string> surfaceOf;  // awaited callback -> its surface
  std::map<std::string, int> awaited;            // surface -> frames not yet answered
  std::vector<int> unanswered;
  for (const std::string& line : text) {
    std::smatch m;
    if (!std::regex_search(line, m, message)) continue;
    if (client.empty() && m[5] == "set_title" && m[6] == std::string("\"") + Title + "\"")
      client = m[1];
  }
  for (const std::string& line : text) {
    std::smatch m;
    if (!std::regex_search(line, m, message) || m[1] != client) continue;
    const std::string object = m[3].str() + "@" + m[4].str();
    std::smatch id;
    const std::string arguments = m[6];
    if (m[2] == "rq" && object.rfind("wl_surface@", 0) == 0 && m[5] == "frame" &&
        std::regex_search(arguments, id, newCallback)) {
      surfaceOf[id[1]] = object;
      ++awaited[object];
    } else if (m[2] == "ev" && m[3] == "wl_callback" && m[5] == "done") {
      const auto found = surfaceOf.find(m[4]);
      if (found == surfaceOf.end()) continue;
      --awaited[found->second];
      surfaceOf.erase(found);
    } else if (m[2] == "rq" && m[3] == "wl_surface" && m[5] == "destroy") {
      unanswered.push_back(awaited[object]);
      awaited.erase(object);
      for (auto it = surfaceOf.begin(); it != surfaceOf.end();)
        it = it->second == object ? surfaceOf.erase(it) : std::next(it);
    }
  }
  return unanswered;
}

// Counts the exposures that show a window: one comes once the compositor has set up each
// new surface of it.
class Exposures : public QObject {
 public:
  int Shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) ++Shown;
    return QObject::eventFilter(watched, event);
  }
};

QWidget* TopLevelTitled(const char* title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QLatin1String(title)) return w;
  return nullptr;
}

TEST(WaylandHide, AWindowHiddenJustAfterAFrameGoesOnceTheCompositorAnsweredIt) {
  HeadlessWeston weston(1, HeadlessWeston::X::None, HeadlessWeston::Protocol::Logged);
  ASSERT_TRUE(weston.Started()) << weston.Said();
  for (const auto& [name, value] : weston.Environment)
    setenv(name.c_str(), value.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "wayland", 1);
  static int argc = 1;
  static char name[] = "pinorra_wayland_hide_tests";
  static char* argv[] = {name, nullptr};
  auto platform = MakeQtPlatform(argc, argv, name);
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));

  auto window = platform->NewWindow({Title, DesignBackColour, true, 3000, 1500});
  Timer& due = window->AddTimer("Due", 0);
  int ticks = 0;
  due.OnTimer = [&] { ++ticks; };
  Exposures exposures;
  constexpr int Rounds = 10;
  for (int round = 0; round < Rounds; ++round) {
    const int shownBefore = exposures.Shown;
    window->SetVisible(true);
    QWidget* widget = TopLevelTitled(Title);
    ASSERT_NE(widget, nullptr);
    if (round == 0) widget->windowHandle()->installEventFilter(&exposures);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (exposures.Shown == shownBefore && std::chrono::steady_clock::now() < until)
      platform->DoEvents();
    ASSERT_GT(exposures.Shown, shownBefore) << "round " << round;
    platform->DoEvents();  // its first picture goes out
    widget->repaint();     // and a frame now, answered at Weston's next repaint
    due.SetEnabled(true);
    const int before = ticks;
    window->SetVisible(false);
    EXPECT_EQ(ticks, before) << "a tick ran inside the hide, round " << round;
    EXPECT_FALSE(window->Visible());
    due.SetEnabled(false);
  }
  window.reset();
  platform->DoEvents();

  // Weston writes its log as it goes: the last surface may take a moment to appear in it.
  std::vector<int> unanswered;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while ((unanswered = UnansweredAtEachDestroy(weston.Said())).size() < Rounds &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(100ms);
  ASSERT_GE(unanswered.size(), static_cast<std::size_t>(Rounds));
  for (std::size_t i = 0; i < unanswered.size(); ++i)
    EXPECT_EQ(unanswered[i], 0) << "surface " << i << " went with its frame unanswered";
}

}  // namespace
}  // namespace Pinorra
