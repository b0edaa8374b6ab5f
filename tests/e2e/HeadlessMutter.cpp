#include "HeadlessMutter.h"

#ifdef PINORRA_SCREEN_CAST
#include "ScreenCastReader.h"
#endif

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QObject>
#include <filesystem>
#include <iostream>
#include <regex>
#include <thread>

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString ScreenCast = "org.gnome.Mutter.ScreenCast";
const QString RemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr int LeftButton = 0x110;  // BTN_LEFT of the kernel's input codes
constexpr unsigned EscapeKeysym = 0xff1b;

// Catches the stream's node number, which mutter hands out as a signal only.
class StreamWatch : public QObject {
  Q_OBJECT

 public:
  unsigned Node = 0;

 public slots:
  void Added(unsigned node) { Node = node; }
};

}  // namespace

struct HeadlessMutter::Remote {
  explicit Remote(const std::string& address)
      : Bus(QDBusConnection::connectToBus(QString::fromStdString(address), "pinorra-mutter")) {}
  ~Remote() { QDBusConnection::disconnectFromBus("pinorra-mutter"); }

  // Starts a remote-desktop session with a screen cast of the monitor; the stream's node
  // once it is there, else 0.
  unsigned Begin() {
    if (!WaitForService(ScreenCast) || !WaitForService(RemoteDesktop)) return 0;
    QDBusInterface remote(RemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", RemoteDesktop, Bus);
    const QDBusReply<QDBusObjectPath> session = remote.call("CreateSession");
    if (!session.isValid()) return 0;
    Session = session.value().path();
    QDBusInterface properties(RemoteDesktop, Session, "org.freedesktop.DBus.Properties", Bus);
    const QDBusReply<QDBusVariant> id =
        properties.call("Get", RemoteDesktop + ".Session", "SessionId");
    QDBusInterface cast(ScreenCast, "/org/gnome/Mutter/ScreenCast", ScreenCast, Bus);
    const QDBusReply<QDBusObjectPath> castSession = cast.call(
        "CreateSession", QVariantMap{{"remote-desktop-session-id", id.value().variant()}});
    if (!castSession.isValid()) return 0;
    QDBusInterface castOf(ScreenCast, castSession.value().path(), ScreenCast + ".Session", Bus);
    // The pointer stays out of the picture: a shot shows what the compositor drew.
    const QDBusReply<QDBusObjectPath> stream =
        castOf.call("RecordMonitor", "Meta-0", QVariantMap{{"cursor-mode", 0u}});
    if (!stream.isValid()) return 0;
    Stream = stream.value().path();
    Bus.connect(ScreenCast, Stream, ScreenCast + ".Stream", "PipeWireStreamAdded", &Watch,
                SLOT(Added(uint)));
    Call("Start");
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!Watch.Node && std::chrono::steady_clock::now() < until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Watch.Node;
  }

  bool WaitForService(const QString& name) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!Bus.interface()->isServiceRegistered(name)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

  void Call(const char* method, const QVariantList& arguments = {}) {
    QDBusInterface session(RemoteDesktop, Session, RemoteDesktop + ".Session", Bus);
    const QDBusMessage reply = session.callWithArgumentList(QDBus::Block, method, arguments);
    if (reply.type() == QDBusMessage::ErrorMessage)
      std::cerr << "mutter refused " << method << ": " << reply.errorMessage().toStdString()
                << '\n';
  }

  QDBusConnection Bus;
  QString Session;
  QString Stream;
  StreamWatch Watch;
  bool PortalNameTaken = false;
#ifdef PINORRA_SCREEN_CAST
  std::unique_ptr<ScreenCastReader> Frames;
#endif
};

HeadlessMutter::HeadlessMutter(Shell shell)
    : Desktop(shell == Shell::Gnome ? "gnome-shell" : "mutter"), Kind(shell) {
  Problem = Begin();
}

std::string HeadlessMutter::Begin() {
  const Shell shell = Kind;
  const std::string compositor = shell == Shell::Gnome ? "gnome-shell" : "mutter";
  for (const std::string program :
       {compositor, std::string("pipewire"), std::string("wireplumber")})
    if (!Installed(program)) return program + " is not installed (scripts/deps.sh installs it)";
  std::map<std::string, std::string> session = {{"DBUS_SESSION_BUS_ADDRESS", StartBus("bus")}};
  // The shell asks the system bus for logins, accounts and networks: a private one answers
  // that there are none.
  if (shell == Shell::Gnome) session["DBUS_SYSTEM_BUS_ADDRESS"] = StartBus("system_bus");
  for (const auto& [name, address] : session)
    if (address.empty()) return "no private D-Bus bus came up";
  // PipeWire carries the screen cast; its session manager links the stream to a reader.
  Helpers.push_back(Start("/usr/bin/pipewire", {}, session));
  if (!WaitForFile(Runtime + "/pipewire-0", 20s)) return "PipeWire did not come up";
  Helpers.push_back(Start("/usr/bin/wireplumber", {}, session));

  auto own = session;
  own["GSETTINGS_BACKEND"] = "memory";
  own["XDG_SESSION_TYPE"] = "wayland";
  Compositor = Start("/usr/bin/" + compositor,
                     {"--headless", "--wayland", "--virtual-monitor", "1280x1024",
                      "--wayland-display=wayland-pinorra"},
                     own);
  LogFile = Runtime + "/" + compositor + ".log";
  // It names its XWayland display on its standard error, and writes the cookie file.
  const std::regex announced("Using public X11 display (:[0-9]+)");
  const auto until = std::chrono::steady_clock::now() + 60s;
  std::smatch found;
  std::string said;
  while (!std::regex_search(said = Said(), found, announced)) {
    if (std::chrono::steady_clock::now() > until || !Compositor->Running())
      return compositor + " did not come up:\n" + said;
    std::this_thread::sleep_for(100ms);
  }
  XDisplay = found[1];
  for (const auto& entry : fs::directory_iterator(Runtime))
    if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
      XAuthority = entry.path();
  if (!WaitForFile(Runtime + "/wayland-pinorra")) return compositor + " made no socket";

  NeedQtEvents();  // for the stream's signal
  Screen = std::make_unique<Remote>(session["DBUS_SESSION_BUS_ADDRESS"]);
  const unsigned node = Screen->Begin();
  if (!node) return compositor + " gave no screen cast:\n" + Said();
#ifdef PINORRA_SCREEN_CAST
  Screen->Frames = std::make_unique<ScreenCastReader>(Runtime + "/pipewire-0", node);
  unsigned long count = 0;
  const auto firstFrame = std::chrono::steady_clock::now() + 30s;
  while (Screen->Frames->Newest(&count), count == 0) {
    if (std::chrono::steady_clock::now() > firstFrame)
      return compositor + "'s screen cast sent no frame";
    std::this_thread::sleep_for(50ms);
  }
#else
  return "the tests were built without libpipewire-0.3-dev, which reads mutter's screen";
#endif
  // The shell starts in its overview; the desktop lies behind it.
  if (shell == Shell::Gnome) PressKey(EscapeKeysym);

  Environment = {{"XDG_RUNTIME_DIR", Runtime},
                 {"WAYLAND_DISPLAY", "wayland-pinorra"},
                 {"DISPLAY", XDisplay},
                 {"XAUTHORITY", XAuthority},
                 {"DBUS_SESSION_BUS_ADDRESS", session["DBUS_SESSION_BUS_ADDRESS"]},
                 {"XDG_SESSION_TYPE", "wayland"},
                 {"XDG_CURRENT_DESKTOP", shell == Shell::Gnome ? "GNOME" : ""},
                 {"QT_QPA_PLATFORM", ""}};
  return "";
}

HeadlessMutter::~HeadlessMutter() = default;

QImage HeadlessMutter::Screenshot() {
#ifdef PINORRA_SCREEN_CAST
  return Screen && Screen->Frames ? Screen->Frames->Newest() : QImage();
#else
  return {};
#endif
}

void HeadlessMutter::MovePointer(int x, int y) {
  if (!Screen) return;
  Screen->Call("NotifyPointerMotionAbsolute", {Screen->Stream, double(x), double(y)});
}

void HeadlessMutter::Click(int x, int y) {
  MovePointer(x, y);
  std::this_thread::sleep_for(100ms);
  Screen->Call("NotifyPointerButton", {LeftButton, true});
  std::this_thread::sleep_for(50ms);
  Screen->Call("NotifyPointerButton", {LeftButton, false});
}

void HeadlessMutter::PressKey(unsigned keysym) {
  Screen->Call("NotifyKeyboardKeysym", {keysym, true});
  Screen->Call("NotifyKeyboardKeysym", {keysym, false});
}

std::optional<std::vector<std::string>> HeadlessMutter::ListedWindows() {
  if (Kind != Shell::Gnome || !Screen) return std::nullopt;
  // The shell shows its window list to the desktop portal only; on this private bus the
  // test stands in for the portal.
  if (!Screen->PortalNameTaken)
    Screen->PortalNameTaken =
        Screen->Bus.registerService("org.freedesktop.impl.portal.desktop.gnome");
  QDBusInterface introspect("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                            "org.gnome.Shell.Introspect", Screen->Bus);
  // The shell learns of the name's new owner a moment later.
  QDBusMessage reply;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while ((reply = introspect.call("GetWindows")).type() != QDBusMessage::ReplyMessage) {
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(200ms);
  }
  std::vector<std::string> titles;
  const auto windows = reply.arguments().value(0).value<QDBusArgument>();
  windows.beginMap();
  while (!windows.atEnd()) {
    qulonglong id = 0;
    QVariantMap properties;
    windows.beginMapEntry();
    windows >> id >> properties;
    windows.endMapEntry();
    titles.push_back(properties.value("title").toString().toStdString());
  }
  windows.endMap();
  return titles;
}

}  // namespace Pinorra::Wayland

#include "HeadlessMutter.moc"
