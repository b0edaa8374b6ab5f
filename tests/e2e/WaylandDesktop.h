#pragma once

// A Wayland desktop of its own for an end-to-end test: a headless compositor with XWayland
// in a runtime folder of its own, what a program started on it gets from its session, its
// screen read back, and where the compositor allows, clicks and the windows it lists.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "X11Session.h"

namespace Pinorra::Wayland {

class Desktop {
 public:
  virtual ~Desktop();

  // Why the desktop cannot run here; empty once it is up.
  std::string Problem;
  std::string Runtime;
  // The session's environment, as a program the user starts there sees it.
  std::map<std::string, std::string> Environment;
  std::string XDisplay;    // its XWayland
  std::string XAuthority;  // the cookie that XWayland asks of its clients, if any

  // The whole screen as the compositor shows it; a null image when it could not be read.
  virtual QImage Screenshot() = 0;
  // Moves the pointer, or clicks with the left button, through the compositor's own input,
  // as a mouse would. Where it takes no input from a test, CanClick says so.
  virtual bool CanClick() const { return false; }
  virtual void MovePointer(int, int) {}
  virtual void Click(int, int) {}
  // The titles of the windows the compositor offers in its task lists (task bar, window
  // switcher, overview); none where it keeps none that a test can read.
  virtual std::optional<std::vector<std::string>> ListedWindows() { return std::nullopt; }
  // Starts a program on the desktop as its user does; the environment comes on top of the
  // test's own.
  virtual std::unique_ptr<X11::Process> Run(const std::string& path,
                                            const std::map<std::string, std::string>& environment,
                                            const std::string& stderrFile,
                                            const std::vector<std::string>& arguments = {});
  // What the compositor said, for a failure.
  std::string Said() const;

  // Shoots until shown(shot) holds, within the limit; the last shot either way.
  QImage ShotWhen(const std::function<bool(const QImage&)>& shown,
                  std::chrono::seconds limit = std::chrono::seconds(60));

 protected:
  // Makes the runtime folder, /tmp/pinorra-KIND-XXXXXX.
  explicit Desktop(const std::string& kind);
  // Starts a program of the desktop's own, its standard error in the runtime folder.
  std::unique_ptr<X11::Process> Start(const std::string& path,
                                      const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& extra = {});
  // A private message bus whose socket is RUNTIME/name; its address, empty if it did not
  // come up.
  std::string StartBus(const std::string& name);
  // Waits until the compositor's standard error holds a line the pattern finds; what its
  // first group caught, or "" once the compositor ended or a minute went by.
  std::string AwaitSaid(const std::string& pattern, X11::Process& compositor);
  // Makes Qt's application object, which D-Bus signals need, once for the whole test.
  static void NeedQtEvents();

  std::string LogFile;                                 // the compositor's standard error
  std::vector<std::unique_ptr<X11::Process>> Helpers;  // buses, media server: gone last
};

// One D-Bus call, blocking, without asking the service to describe itself first; the
// reply, or the error.
QDBusMessage CallOn(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& method,
                    const QVariantList& arguments = {});
// Whether a program is installed: an absolute path, or a name on PATH.
bool Installed(const std::string& program);
// The file's text, "" when there is none.
std::string ReadText(const std::string& path);
// Waits until the file exists.
bool WaitForFile(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace Pinorra::Wayland
