#include "ProgramIdentity.h"

#include <QGuiApplication>
#include <QIcon>

#ifndef PINORRA_APP_ID
#error "PINORRA_APP_ID names the desktop entry, the icon and the metainfo"
#endif

namespace Pinorra {

void TakeProgramIdentity() {
  const QString id = QStringLiteral(PINORRA_APP_ID);
  // Qt's X windows take the application's name as their class; Wayland's app id comes
  // from the desktop entry's name.
  QGuiApplication::setApplicationName(id);
  QGuiApplication::setDesktopFileName(id);
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/pinorra/icons/%1-%2.png").arg(id).arg(size), QSize(size, size));
  QGuiApplication::setWindowIcon(icon);
}

}  // namespace Pinorra
