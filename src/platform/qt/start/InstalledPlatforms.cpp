#include "InstalledPlatforms.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <algorithm>

#include "StartEnvironment.h"

namespace Pinorra {

namespace {

QStringList PlatformFolders() {
  QStringList folders = QString::fromStdString(EnvironmentValue("QT_QPA_PLATFORM_PLUGIN_PATH"))
                            .split(QLatin1Char(':'));
  for (const QString& path :
       QString::fromStdString(EnvironmentValue("QT_PLUGIN_PATH")).split(QLatin1Char(':')))
    folders << path + QLatin1String("/platforms");
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms");
  return folders;
}

}  // namespace

std::vector<std::string> InstalledPlatforms() {
  std::vector<std::string> names;
  for (const QString& folder : PlatformFolders()) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
      // The plugin's own metadata names it, as Qt matches it; the library is not loaded.
      const QJsonObject meta =
          QPluginLoader(dir.filePath(file)).metaData().value(QLatin1String("MetaData")).toObject();
      for (const auto key : meta.value(QLatin1String("Keys")).toArray())
        names.push_back(key.toString().toLower().toStdString());
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace Pinorra
