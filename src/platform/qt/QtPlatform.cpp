#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <unistd.h>
#include <xcb/xcb.h>
#include <QDesktopServices>
#include <QScreen>
#include <QSocketNotifier>
#include <QTime>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "PlatformChoice.h"
#include "ProgramIdentity.h"
#include "QtInternal.h"

namespace Pinorra {

namespace {

// A yield runs Qt's event loop at most this often: one tree yields some 15,000 times in a
// few milliseconds, and a pass of the loop costs microseconds. The clock is read on every
// eighth yield only; the steps between yields take microseconds.
constexpr auto PumpInterval = std::chrono::microseconds(1000);
constexpr long YieldsPerClockRead = 8;

// SIGTERM, SIGINT and SIGHUP reach the event loop through a pipe, and end the program
// there as the End button does.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(SignalPipe[1], &byte, 1);
}

std::string SessionName() {
  if (const char* d = std::getenv("WAYLAND_DISPLAY"); d && *d && !std::getenv("DISPLAY"))
    return std::string("wayland-") + d;
  if (const char* d = std::getenv("DISPLAY"); d && *d) return d;
  return "nodisplay";
}

#ifdef __GLIBC__
constexpr int TrimAfterMs = 500;
#endif

}  // namespace

QtPlatform::QtPlatform(int& argc, char** argv, std::string program) : Program(std::move(program)) {
  // The program lays itself out in the screen's own pixels; Qt must not scale it again.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // X or Wayland, by what the desktop lets a window of either do.
  ApplyPlatformChoice();
  App = std::make_unique<QApplication>(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  TakeProgramIdentity();
  X11 = QGuiApplication::platformName() == QLatin1String("xcb");
  Wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    TppX = 1440.0 / screen->logicalDotsPerInchX();
    TppY = 1440.0 / screen->logicalDotsPerInchY();
  }
  Started = LastPump = std::chrono::steady_clock::now();
  EndOnSignals();
}

void QtPlatform::EndOnSignals() {
  if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, App.get());
  QObject::connect(notifier, &QSocketNotifier::activated, [this] { End(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
}

QtPlatform::~QtPlatform() {
  // Windows still waiting to be destroyed go while Qt is still here.
  Bury();
}

void QtPlatform::DoEvents() {
  if (++Yields % YieldsPerClockRead != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - LastPump < PumpInterval) return;
  LastPump = now;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Flush();
}

void QtPlatform::Flush() {
  if (!X11) return;
  if (auto* x11 = App->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
}

void QtPlatform::End() {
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
  std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", Program.c_str(), what);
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
  switch (Lock.TryAcquire(Program, SessionName())) {
    case SingleInstanceLock::Result::Acquired:
      break;
    case SingleInstanceLock::Result::HeldElsewhere:
      AnotherCopy = true;
      break;
    case SingleInstanceLock::Result::Unavailable:
      std::fprintf(stderr, "%s: cannot tell whether another copy runs (%s); going on\n",
                   Program.c_str(), Lock.Problem().c_str());
      break;
  }
  return AnotherCopy;
}

bool QtPlatform::OpenUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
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

std::unique_ptr<QtPlatformApi> MakeQtPlatform(int& argc, char** argv, const std::string& program) {
  return std::make_unique<QtPlatform>(argc, argv, program);
}

}  // namespace Pinorra
