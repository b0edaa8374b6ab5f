#include "QtMessages.h"

#include <unistd.h>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "DisplayLoss.h"

namespace Pinorra {

namespace {

QtMessageHandler Passed = nullptr;
std::string Program;

// What Qt says while it starts its platform, held until it has.
struct Held {
  QtMsgType Type;
  std::string Category;
  QString Message;
};
std::mutex HeldLock;  // Qt's threads may speak too
bool Starting = false;
std::vector<Held> HeldBack;

// Qt speaks of its runtime folder whenever it looks into it (for a sandbox's marker, on
// every start among others): unset, missing, or open to others, it takes a folder of its
// own in /tmp. The program keeps its lock in a folder it checks itself, and says so where it
// cannot: Qt's notices ask nothing of the user.
bool IsRuntimeFolderNotice(QtMsgType type, const QString& message) {
  return type != QtFatalMsg && message.contains(QLatin1String("QStandardPaths: "));
}

// Qt's word that the X connection broke is followed by Xlib's lines and an exit from inside
// a handler; a display lost while the platform starts, by Qt's complaints and an abort; one
// lost later, by complaints of requests that cannot be sent.
bool IsLostDisplay(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke")) || TheDisplayWent();
}

void Pass(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!IsRuntimeFolderNotice(type, message)) Passed(type, context, message);
}

// A platform that cannot start: one line with the first thing Qt said, and status 1.
[[noreturn]] void EndForAPlatformThatDidNotStart(const QString& fatal) {
  const QString why =
      HeldBack.empty() ? fatal.section(QLatin1Char('\n'), 0, 0) : HeldBack.front().Message;
  std::fprintf(stderr, "%s: Qt's platform did not start: %s\n", Program.c_str(),
               why.toLocal8Bit().constData());
  std::fflush(stderr);
  _exit(1);
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::unique_lock<std::mutex> lock(HeldLock);
  if (IsLostDisplay(message)) EndForTheLostDisplay();
  if (Starting && type == QtFatalMsg) {
    // Qt gives up on a display that went while it connected with a word of its own.
    if (TheDisplayIsGoing()) EndForTheLostDisplay();
    EndForAPlatformThatDidNotStart(message);
  }
  if (Starting) {
    HeldBack.push_back({type, context.category ? context.category : "", message});
    return;
  }
  lock.unlock();
  Pass(type, context, message);
}

}  // namespace

void FilterQtMessages(const std::string& program) {
  Program = program;
  Starting = true;
  if (!Passed) Passed = qInstallMessageHandler(Filter);
}

void QtPlatformStarted() {
  std::vector<Held> held;
  {
    const std::lock_guard<std::mutex> lock(HeldLock);
    Starting = false;
    held.swap(HeldBack);
  }
  for (const Held& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
    Pass(message.Type, context, message.Message);
  }
}

}  // namespace Pinorra
