/*
 * Finds Qt's platform plugins by reading the metadata of the files in the plugin folders, so no
 * plugin has to be loaded to learn its names. Both queries rebuild the folder list from the
 * environment on each call and keep no state. The query for one name tries two likely file names
 * first and turns to the full scan only when neither carries it.
 */
#include "InstalledPlatforms.h"

#include <QDir>
#include <QFileInfo>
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

// The platforms a plugin names in its own metadata, as Qt matches them; the library is not
// loaded.
std::vector<std::string> KeysOf(const QString& file) {
  std::vector<std::string> keys;
  // A file that is no Qt plugin has empty metadata, so it yields no keys rather than an error.
  const QJsonObject meta =
      QPluginLoader(file).metaData().value(QLatin1String("MetaData")).toObject();
  for (const auto key : meta.value(QLatin1String("Keys")).toArray())
    keys.push_back(key.toString().toLower().toStdString());
  return keys;
}

}  // namespace

// The keys are in lower case, so name must be too: "XCB" would match none.
bool HasPlatform(const std::string& name) {
  const QString stem = QLatin1String("libq") + QString::fromStdString(name);
  for (const QString& folder : PlatformFolders()) {
    // An unset variable still splits into one empty entry, and QDir takes an empty path for the
    // current folder.
    if (folder.isEmpty()) continue;
    // libqxcb.so for xcb, libqwayland-generic.so for wayland
    for (const QString& file : {stem + QLatin1String(".so"), stem + QLatin1String("-generic.so")}) {
      const QString path = QDir(folder).filePath(file);
      if (!QFileInfo::exists(path)) continue;
      const std::vector<std::string> keys = KeysOf(path);
      if (std::find(keys.begin(), keys.end(), name) != keys.end()) return true;
    }
  }
  const std::vector<std::string> installed = InstalledPlatforms();
  return std::find(installed.begin(), installed.end(), name) != installed.end();
}

std::vector<std::string> InstalledPlatforms() {
  std::vector<std::string> names;
  for (const QString& folder : PlatformFolders()) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
      for (std::string& key : KeysOf(dir.filePath(file)))
        names.push_back(std::move(key));
  }
  std::sort(names.begin(), names.end());
  // unique drops only equal neighbours, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace Pinorra
