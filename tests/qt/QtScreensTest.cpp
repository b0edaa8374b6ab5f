// The real platform on Qt's offscreen platform with two screens side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/QtPlatformApi.h"

namespace Pinorra {
namespace {

// The second screen starts at (1280, 100), so coordinates that forget a screen's own origin give a
// different place. The two together cover 3200 × 1300 pixels, which has another centre than either
// screen.
constexpr char Screens[] = R"({"screens": [
  {"name": "other", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
  {"name": "primary", "x": 1280, "y": 100, "width": 1920, "height": 1200, "logicalDpi": 96}]})";

QtPlatformApi& Qt() {
  static int argc = 1;
  static char name[] = "pinorra_qt_screens_tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QtPlatformApi> platform = [] {
    // mkstemp writes the chosen name over the X's, so this has to be a writable array.
    char path[] = "/tmp/pinorra-screens-XXXXXX";
    const int fd = mkstemp(path);
    // The size less one leaves the closing null out of the file, which must hold nothing but the
    // JSON.
    if (fd < 0 || write(fd, Screens, sizeof Screens - 1) != sizeof Screens - 1) std::abort();
    close(fd);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + std::string(path)).c_str(), 1);
    auto made = MakeQtPlatform(argc, argv, "pinorra_qt_screens_tests");
    // The file is needed only while the platform starts up, so it can go before the first test
    // runs.
    unlink(path);
    return made;
  }();
  return *platform;
}

// Windows are told apart by size alone, so each test uses a size of its own. The result is null
// when no visible window matches.
QWidget* ShownWindow(QSize size) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->size() == size) return w;
  return nullptr;
}

TEST(QtScreens, AWindowIsCentredOnThePrimaryScreen) {
  auto window = Qt().NewWindow({"centred", 0, true, 3000, 1500});  // 200 × 100 pixels
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  // Centred on the desktop's whole area, the window would stand elsewhere.
  ASSERT_NE(primary, QGuiApplication::primaryScreen()->virtualGeometry());
  window->Show();
  const QWidget* shown = ShownWindow(QSize(200, 100));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pos(), QPoint(primary.x() + (primary.width() - 200) / 2,
                                 primary.y() + (primary.height() - 100) / 2));
  EXPECT_TRUE(primary.contains(shown->geometry()));
}

// A monitor unplugged or set smaller: a window that was shown is centred on what is left,
// rather than left standing off the screen.
TEST(QtScreens, AShownWindowIsCentredAgainWhenThePrimaryScreenShrinks) {
  auto window = Qt().NewWindow({"recentred", 0, true, 4500, 3000});  // 300 × 200 pixels
  window->Show();
  QWidget* shown = ShownWindow(QSize(300, 200));
  ASSERT_NE(shown, nullptr);
  QScreen* primary = QGuiApplication::primaryScreen();
  const QRect before = primary->geometry();
  const QRect smaller(before.x(), before.y(), 800, 600);
  // The window must stick out of the smaller area first, or a platform that never moved it could
  // pass.
  ASSERT_FALSE(smaller.contains(shown->geometry()));
  // The change is reported the way a platform plugin would report it. The flush then delivers it,
  // so the position can be checked without waiting.
  QWindowSystemInterface::handleScreenGeometryChange(primary, smaller, smaller);
  QWindowSystemInterface::flushWindowSystemEvents();
  // Centred in 800 × 600, a 300 × 200 window has (800 - 300) / 2 = 250 pixels to its left and (600
  // - 200) / 2 = 200 above it.
  EXPECT_EQ(shown->pos(), QPoint(smaller.x() + 250, smaller.y() + 200));
  // The screens belong to the platform that all tests here share, so the old size is put back.
  QWindowSystemInterface::handleScreenGeometryChange(primary, before, before);
  QWindowSystemInterface::flushWindowSystemEvents();
}

}  // namespace
}  // namespace Pinorra
