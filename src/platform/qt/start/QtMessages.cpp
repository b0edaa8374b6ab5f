#include "QtMessages.h"

#include <QString>
#include <QtGlobal>

namespace Pinorra {

namespace {

QtMessageHandler Passed = nullptr;

// Qt warns whenever it looks into the runtime folder while XDG_RUNTIME_DIR is unset, on
// every start among others (for a sandbox's marker), and then takes a folder of its own in
// /tmp. The program then keeps its lock in a fallback folder too, and works as well: the
// notice asks nothing of the user.
bool IsRuntimeFolderNotice(QtMsgType type, const QString& message) {
  return type == QtWarningMsg &&
         message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!IsRuntimeFolderNotice(type, message)) Passed(type, context, message);
}

}  // namespace

void FilterQtMessages() {
  if (!Passed) Passed = qInstallMessageHandler(Filter);
}

}  // namespace Pinorra
