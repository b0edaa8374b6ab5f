#include "SignalEnding.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace Pinorra {

namespace {

// Far longer than a running event loop takes to end the program, even on a loaded machine;
// short enough that every signal ends it within a second.
constexpr long GraceNs = 800'000'000;

// Shared with the signal handler, which may touch nothing else.
int SignalPipe[2] = {-1, -1};
timer_t GraceTimer;
bool GraceReady = false;
bool Caught = false;
volatile sig_atomic_t FirstSignal = 0;
// Set once the event loop can hear a signal; before that, nothing needs an orderly end.
volatile sig_atomic_t Listening = 0;

[[noreturn]] void DieOf(int signal) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void ArmGrace(long ns) {
  if (!GraceReady) return;
  struct itimerspec when {};
  when.it_value.tv_nsec = ns;
  timer_settime(GraceTimer, 0, &when, nullptr);
}

void OnSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGALRM) {
    if (FirstSignal != 0) DieOf(FirstSignal);
  } else if (FirstSignal != 0) {
    DieOf(signal);
  } else if (Listening == 0) {
    _exit(0);
  } else {
    FirstSignal = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(SignalPipe[1], &byte, 1);
    ArmGrace(GraceNs);
  }
  errno = savedErrno;
}

}  // namespace

void CatchEndingSignals() {
  if (Caught) return;
  Caught = true;
  if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigevent alarm {};
  alarm.sigev_notify = SIGEV_SIGNAL;
  alarm.sigev_signo = SIGALRM;
  GraceReady = timer_create(CLOCK_MONOTONIC, &alarm, &GraceTimer) == 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal ignored when the program starts (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void EndOnSignals(QObject* owner, std::function<void()> end) {
  CatchEndingSignals();
  if (SignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [end = std::move(end)] { end(); });
  Listening = 1;
}

void CancelSignalGrace() {
  ArmGrace(0);
}

}  // namespace Pinorra
