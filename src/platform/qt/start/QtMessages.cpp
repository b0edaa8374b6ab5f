#include "QtMessages.h"

#include <unistd.h>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

#include "DisplayLoss.h"

namespace Pinorra {

namespace {

QtMessageHandler Passed = nullptr;
std::string Program;
bool Starting = true;
QString FirstPlatformWarning;

// Qt warns whenever it looks into the runtime folder while XDG_RUNTIME_DIR is unset, on
// every start among others (for a sandbox's marker), and then takes a folder of its own in
// /tmp. The program then keeps its lock in a fallback folder too, and works as well: the
// notice asks nothing of the user.
bool IsRuntimeFolderNotice(QtMsgType type, const QString& message) {
  return type == QtWarningMsg &&
         message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// Qt's word that the X connection broke is followed by Xlib's lines and an exit from inside
// a handler; a platform that cannot start for want of its display, by an abort.
bool IsLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("The X11 connection broke"))) return true;
  const bool platformsWord =
      type == QtFatalMsg || (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0);
  return platformsWord && TheDisplayWent();
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsLostDisplay(type, context, message)) EndForTheLostDisplay();
  if (Starting && type == QtFatalMsg) {
    const QString why = FirstPlatformWarning.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0)
                                                       : FirstPlatformWarning;
    std::fprintf(stderr, "%s: Qt's platform did not start: %s\n", Program.c_str(),
                 why.toLocal8Bit().constData());
    std::fflush(stderr);
    _exit(1);
  }
  if (Starting && context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0) {
    if (FirstPlatformWarning.isEmpty()) FirstPlatformWarning = message;
    return;
  }
  if (!IsRuntimeFolderNotice(type, message)) Passed(type, context, message);
}

}  // namespace

void FilterQtMessages(const std::string& program) {
  Program = program;
  Starting = true;
  if (!Passed) Passed = qInstallMessageHandler(Filter);
}

void QtPlatformStarted() {
  Starting = false;
}

}  // namespace Pinorra
