#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <xcb/xcb.h>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ProgramIdentity.h"
#include "QtPlatform.h"
#include "ShownBriefly.h"
#include "platform/qt/onecopy/BringBack.h"
#include "platform/qt/onecopy/LockFolders.h"
#include "platform/qt/start/Descriptors.h"
#include "platform/qt/start/DisplayLoss.h"
#include "platform/qt/start/FontsAhead.h"
#include "platform/qt/start/QtMessages.h"
#include "platform/qt/start/ScaleFactor.h"
#include "platform/qt/start/ScreenDpi.h"
#include "platform/qt/start/SignalEnding.h"
#include "platform/qt/start/StartEnvironment.h"
#include "platform/qt/start/UrlHandler.h"
#include "platform/qt/start/WaylandSocket.h"
#include "platform/qt/start/WindowSystem.h"
#include "platform/qt/x11/X11ForeignDestroy.h"

namespace Pinorra {

namespace {

// A drawing loop's yield runs Qt's event loop at most this often: one tree yields some
// 15,000 times in a few tens of milliseconds, and a pass of the loop costs microseconds. The
// clock is read on every eighth such yield only; the steps between them take microseconds.
constexpr auto DrawingPumpInterval = std::chrono::microseconds(1000);
constexpr long DrawingYieldsPerClockRead = 8;

#ifdef __GLIBC__
constexpr int TrimAfterMs = 500;
#endif

}  // namespace

QtPlatform::QtPlatform(int argc, char** argv, std::string program, const WindowSystem& system)
    : Program(std::move(program)), Session(ReadSessionEnvironment()) {
  if (std::string why; !EnoughDescriptors(why)) EndWithError(why);
  // The program lays itself out in the screen's own pixels; Qt must not scale it again.
  // Qt 6 reads this from the environment alone, and before its first thread.
  SetForQtStart("QT_ENABLE_HIGHDPI_SCALING", "0");
  // Qt takes a scale factor of the user's through the environment alone.
  TakeASaneScaleFactor(Program);
  // Qt's accessibility bridge asks the session bus when a label gets its text, and waits
  // for ever on a bus that never answers; with no bus named, libdbus starts dbus-launch and
  // a daemon that outlive the program. A decoration needs no bus: Qt gets one that refuses
  // at once (nothing listens on /dev/null), the programs it starts the user's own.
  SetForQtStart("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
  GiveQtAPrivateRuntimeFolder();
  if (std::find(system.Platforms.begin(), system.Platforms.end(), "xcb") != system.Platforms.end())
    EndQuietlyWhenTheDisplayGoes(Program, system.XDisplay);
  FilterQtMessages(Program);
  for (std::string& argument : QtArguments(argc, argv, system))
    Arguments.push_back(std::move(argument));
  for (std::string& argument : Arguments)
    ArgumentPointers.push_back(argument.data());
  ArgumentPointers.push_back(nullptr);
  ArgumentCount = static_cast<int>(Arguments.size());
  App = std::make_unique<QApplication>(ArgumentCount, ArgumentPointers.data());
  // Nothing writes the environment once Qt's threads exist: this one reads it safely.
  ReadFontsAhead();
  QtPlatformStarted();
  LetGoOfTheCheckedDisplay();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  TakeProgramIdentity();
  X11 = QGuiApplication::platformName() == QLatin1String("xcb");
  Wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (X11)
    if (auto* x11 = App->nativeInterface<QNativeInterface::QX11Application>())
      WatchTheConnection(x11->connection());
  // Qt paints nothing on a screen of fewer colours (an 8-bit one, say): it has no engine to
  // paint the windows' backing store with there.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 15)
    EndWithError("the screen has " + std::to_string(screen->depth()) +
                 " bits a pixel; it needs 15 or more (thousands of colours)");
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    std::string warning;
    const Dpi dpi =
        SaneDpi({screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()}, warning);
    if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", Program.c_str(), warning.c_str());
    TppX = 1440.0 / dpi.X;
    TppY = 1440.0 / dpi.Y;
  }
  Started = LastPump = std::chrono::steady_clock::now();
  EndOnSignals(App.get(), [this] { End(); });
  if (X11) EndWhenAWindowIsDestroyedElsewhere(App.get(), Program);
}

// Where XDG_RUNTIME_DIR names no private folder, Qt makes one of its own in the temporary
// folder (runtime-<user>) and leaves it there for good; it gets the folder the locks use
// instead. A Wayland socket named within the user's folder is then named by its full path.
void QtPlatform::GiveQtAPrivateRuntimeFolder() {
  const std::string folder = RuntimeFolderInstead(Session.Places, Session.RuntimeFolder);
  if (folder.empty()) return;
  const std::string socket = WaylandSocketPath(Session.WaylandDisplay, Session.RuntimeFolder);
  if (!Session.WaylandDisplay.empty() && !socket.empty()) SetForQtStart("WAYLAND_DISPLAY", socket);
  SetForQtStart("XDG_RUNTIME_DIR", folder);
}

QtPlatform::~QtPlatform() {
  AwaitFontsRead();
  // Windows still waiting to be destroyed go while Qt is still here.
  Bury();
}

void QtPlatform::DoEvents() {
  LastPump = std::chrono::steady_clock::now();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Flush();
}

void QtPlatform::DoEventsWhileDrawing() {
  if (++DrawingYields % DrawingYieldsPerClockRead != 0) return;
  if (std::chrono::steady_clock::now() - LastPump < DrawingPumpInterval) return;
  DoEvents();
}

void QtPlatform::Flush() {
  if (!X11) return;
  if (auto* x11 = App->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
}

void QtPlatform::End() {
  CancelSignalGrace();
  std::fflush(stdout);
  std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
  // The end skips the exit handlers, the leak check's among them: it runs here, and ends
  // the program with its own status when it finds a leak.
  __lsan_do_leak_check();
#endif
  // At once: no destructor, close handler or pending event runs after this.
  _exit(0);
}

void QtPlatform::Fail(const char* what) {
  EndWithError(std::string("stopped by an unexpected error: ") + what);
}

void QtPlatform::EndWithError(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", Program.c_str(), why.c_str());
  std::fflush(stderr);
  _exit(1);
}

void QtPlatform::Randomize() {
  Generator.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
}

float QtPlatform::Rnd() {
  // 24 random bits: every single from 0 up to the largest one below 1.
  return static_cast<float>(Generator() >> 8) * (1.0f / 16777216.0f);
}

double QtPlatform::TimeOfDay() {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

long long QtPlatform::UptimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               Started)
      .count();
}

bool QtPlatform::PrevInstance() {
  if (LockTried) return AnotherCopy;
  LockTried = true;
  const CopyFound found = Copies.Look(Program, QGuiApplication::platformName().toStdString(),
                                      Session, [this] { BringBack(Windows); });
  if (found == CopyFound::AStranger) EndWithError(Copies.Stranger());
  AnotherCopy = found == CopyFound::ACopy;
  if (!AnotherCopy) return false;
  // The splash stands before the running copy's windows come forward over it.
  LetShownWindowsStand(*this);
  if (std::string why; !Copies.AskToBringBack(why)) EndWithError(why);
  return true;
}

bool QtPlatform::OpenUrl(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid()) return false;
  return StartUrlHandler(address.toEncoded().toStdString());
}

void QtPlatform::Start(const std::function<void()>& main) {
  Handle(main);
}

int QtPlatform::Run() {
  return QCoreApplication::exec();
}

void QtPlatform::BuryLater() {
  QTimer::singleShot(0, App.get(), [this] { Bury(); });
#ifdef __GLIBC__
  // A window that went (the splash, the About window) leaves free memory inside the heap
  // once Qt has deleted its widgets; a program that stays up all season gives it back.
  QTimer::singleShot(TrimAfterMs, App.get(), [] { malloc_trim(0); });
#endif
}

std::unique_ptr<QtPlatformApi> MakeQtPlatform(int argc, char** argv, const std::string& program,
                                              const WindowSystem& system) {
  return std::make_unique<QtPlatform>(argc, argv, program, system);
}

std::unique_ptr<QtPlatformApi> MakeQtPlatform(int argc, char** argv, const std::string& program) {
  return MakeQtPlatform(argc, argv, program, ChooseWindowSystem(argc, argv));
}

}  // namespace Pinorra
