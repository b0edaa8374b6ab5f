#include "ProgramIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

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
  // Read as the PNGs they are: guessing, Qt would load every image plugin it has to ask
  // them (a millisecond of the start, bench/start_phases.sh).
  for (int size : {16, 32, 48, 64, 128}) {
    QImageReader reader(QStringLiteral(":/pinorra/icons/%1-%2.png").arg(id).arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  QGuiApplication::setWindowIcon(icon);
}

}  // namespace Pinorra
