#include "UrlHandler.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "StartEnvironment.h"

namespace Pinorra {

namespace {

constexpr char Handler[] = "xdg-open";  // the freedesktop handler every desktop here ships

QProcessEnvironment UsersProcessEnvironment() {
  QProcessEnvironment environment;
  for (const std::string& variable : UsersEnvironment()) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    environment.insert(QString::fromStdString(variable.substr(0, equals)),
                       QString::fromStdString(variable.substr(equals + 1)));
  }
  return environment;
}

}  // namespace

bool StartUrlHandler(const std::string& url) {
  QProcess handler;
  handler.setProgram(QLatin1String(Handler));
  handler.setArguments({QString::fromStdString(url)});
  handler.setProcessEnvironment(UsersProcessEnvironment());
  handler.setStandardInputFile(QProcess::nullDevice());
  handler.setStandardOutputFile(QProcess::nullDevice());
  handler.setStandardErrorFile(QProcess::nullDevice());
  // Detached: the handler (a shell script that may wait for the browser) outlives nothing
  // of ours and leaves no child to reap.
  return handler.startDetached();
}

}  // namespace Pinorra
