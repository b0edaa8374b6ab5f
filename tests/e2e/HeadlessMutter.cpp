/*
 * Starts the private D-Bus buses, PipeWire, WirePlumber and then mutter or gnome-shell, and from
 * there on steers the compositor over D-Bus. A single remote-desktop session with a screen cast
 * tied to it serves both directions: the cast's stream path says where absolute pointer motion
 * lands, and its PipeWire node feeds the reader that screenshots come from. Startup returns at the
 * first step that fails, with a sentence for Problem, and an empty string stands for success. The
 * order matters, since each service is a client of one started before it, and the node number
 * comes as a signal that needs Qt's event handling set up first.
 */
#include "HeadlessMutter.h"

#ifdef PINORRA_SCREEN_CAST
#include "ScreenCastReader.h"
#endif

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <filesystem>
#include <iostream>
#include <thread>

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// These serve as bus name and as interface name alike; the objects' own interfaces add ".Session"
// or ".Stream" to them.
const QString ScreenCast = "org.gnome.Mutter.ScreenCast";
const QString RemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr int LeftButton = 0x110;  // BTN_LEFT of the kernel's input codes

// Catches the stream's node number, which mutter hands out as a signal only.
class StreamWatch : public QObject {
  Q_OBJECT

 public:
  // 0 stands for "no stream yet", and Begin polls for it to change.
  unsigned Node = 0;

 public slots:
  // Begin connects to this slot by its text, SLOT(Added(uint)): a renamed slot or another argument
  // type still compiles and then never receives the signal.
  void Added(unsigned node) { Node = node; }
};

}  // namespace

struct HeadlessMutter::Remote {
  explicit Remote(const std::string& address)
      : Bus(QDBusConnection::connectToBus(QString::fromStdString(address), "pinorra-mutter")) {}
  // Qt keeps bus connections by name for the whole process. Were this one left behind, the next
  // Remote would get the connection to the old bus under the same name instead of one to its own.
  ~Remote() { QDBusConnection::disconnectFromBus("pinorra-mutter"); }

  // Starts a remote-desktop session with a screen cast of the monitor; the stream's node
  // once it is there, else 0.
  unsigned Begin() {
    // The compositor claims its bus names at its own pace, so both are awaited before the first
    // call. Each wait may take up to 60 s.
    if (!WaitForService(ScreenCast) || !WaitForService(RemoteDesktop)) return 0;
    Session = Path(CallOn(Bus, RemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", RemoteDesktop,
                          "CreateSession"));
    if (Session.isEmpty()) return 0;
    // Properties.Get wraps its value in a D-Bus variant, so the id is unwrapped twice. Handing it
    // to the cast's CreateSession is what joins the cast to this session; input can then refer to
    // the cast's stream.
    const QVariant id = CallOn(Bus, RemoteDesktop, Session, "org.freedesktop.DBus.Properties",
                               "Get", {RemoteDesktop + ".Session", "SessionId"})
                            .arguments()
                            .value(0)
                            .value<QDBusVariant>()
                            .variant();
    const QString cast =
        Path(CallOn(Bus, ScreenCast, "/org/gnome/Mutter/ScreenCast", ScreenCast, "CreateSession",
                    {QVariantMap{{"remote-desktop-session-id", id}}}));
    if (cast.isEmpty()) return 0;
    // The pointer stays out of the picture: a shot shows what the compositor drew.
    Stream = Path(CallOn(Bus, ScreenCast, cast, ScreenCast + ".Session", "RecordMonitor",
                         {"Meta-0", QVariantMap{{"cursor-mode", 0u}}}));
    if (Stream.isEmpty()) return 0;
    // The subscription has to stand before Start: the signal is sent once, and one sent earlier
    // would be lost, leaving the loop below to run out its 20 s.
    Bus.connect(ScreenCast, Stream, ScreenCast + ".Stream", "PipeWireStreamAdded", &Watch,
                SLOT(Added(uint)));
    // Starting the remote-desktop session starts the joined cast too, so the cast gets no Start of
    // its own.
    Call("Start");
    const auto until = std::chrono::steady_clock::now() + 20s;
    // The signal is delivered through this thread's event queue, so the wait processes events; a
    // plain sleep would never let Node change.
    while (!Watch.Node && std::chrono::steady_clock::now() < until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Watch.Node;
  }

  // Asks the shell to leave its overview until it says it has.
  bool LeaveOverview() {
    const QString shell = "org.gnome.Shell";
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
      // The request is repeated in each round, because a shell that is still starting may not act
      // on an earlier one.
      CallOn(Bus, shell, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
             {shell, "OverviewActive", QVariant::fromValue(QDBusVariant(false))});
      std::this_thread::sleep_for(500ms);
      const QDBusMessage active =
          CallOn(Bus, shell, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                 {shell, "OverviewActive"});
      // An error reply holds no boolean, and a missing one reads as false. Without the check of
      // the type, a shell that does not answer would pass for one that has left its overview.
      if (active.type() == QDBusMessage::ReplyMessage &&
          !active.arguments().value(0).value<QDBusVariant>().variant().toBool())
        return true;
    }
    return false;
  }

  // An error reply or one without an object path gives an empty string, which Begin takes as
  // failure after each call.
  static QString Path(const QDBusMessage& reply) {
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
  }

  bool WaitForService(const QString& name) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!Bus.interface()->isServiceRegistered(name)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

  // A refusal is printed and not returned, so callers carry on. A refused Start thus shows up in
  // Begin as a node that stays 0.
  void Call(const char* method, const QVariantList& arguments = {}) {
    const QDBusMessage reply =
        CallOn(Bus, RemoteDesktop, Session, RemoteDesktop + ".Session", method, arguments);
    if (reply.type() == QDBusMessage::ErrorMessage)
      std::cerr << "mutter refused " << method << ": " << reply.errorMessage().toStdString()
                << '\n';
  }

  QDBusConnection Bus;
  QString Session;
  QString Stream;
  StreamWatch Watch;
  // Set once the bus has granted the portal's name, so that later calls of ListedWindows do not
  // ask for it again.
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
  // An empty address is StartBus's sign of failure; it is caught here, before a program is started
  // with it.
  for (const auto& [name, address] : session)
    if (address.empty()) return "no private D-Bus bus came up";
  // PipeWire carries the screen cast; its session manager links the stream to a reader.
  Helpers.push_back(Start("/usr/bin/pipewire", {}, session));
  // WirePlumber and the screen cast connect through this socket, so nothing that needs it is
  // started before it exists.
  if (!WaitForFile(Runtime + "/pipewire-0", 20s)) return "PipeWire did not come up";
  Helpers.push_back(Start("/usr/bin/wireplumber", {}, session));

  auto own = session;
  // The memory backend starts from the schemas' defaults and stores nothing on disk, so the
  // settings of whoever runs the tests neither change the result nor get changed.
  own["GSETTINGS_BACKEND"] = "memory";
  own["XDG_SESSION_TYPE"] = "wayland";
  Compositor = Start("/usr/bin/" + compositor,
                     {"--headless", "--wayland", "--virtual-monitor", "1280x1024",
                      "--wayland-display=wayland-pinorra"},
                     own);
  LogFile = Runtime + "/" + compositor + ".log";
  // It names its XWayland display on its standard error, and writes the cookie file.
  XDisplay = AwaitSaid("Using public X11 display (:[0-9]+)", *Compositor);
  if (XDisplay.empty()) return compositor + " did not come up:\n" + Said();
  // The cookie file's name ends in a part that differs from run to run, so it is found by its
  // beginning: rfind with position 0 matches at the start of the name or not at all.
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
  // The comma drops the image and tests the count that Newest has just written. Waiting for the
  // first frame here means that a desktop reported as up has a picture to show.
  while (Screen->Frames->Newest(&count), count == 0) {
    if (std::chrono::steady_clock::now() > firstFrame)
      return compositor + "'s screen cast sent no frame";
    std::this_thread::sleep_for(50ms);
  }
#else
  return "the tests were built without libpipewire-0.3-dev, which reads mutter's screen";
#endif
  // The shell starts in its overview; the desktop lies behind it.
  if (shell == Shell::Gnome && !Screen->LeaveOverview()) return "gnome-shell stays in its overview";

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

// Defaulted here because Remote is complete only in this file, which unique_ptr needs to delete
// it. Members go in reverse order: Screen closes its connections while Compositor still runs.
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
  // The position is relative to the stream of the monitor. The casts matter: D-Bus arguments are
  // typed by their C++ type, and an int would not match the double that the method takes.
  Screen->Call("NotifyPointerMotionAbsolute", {Screen->Stream, double(x), double(y)});
}

void HeadlessMutter::Click(int x, int y) {
  // mutter takes the calls in order, each once the last one's reply came.
  MovePointer(x, y);
  Screen->Call("NotifyPointerButton", {LeftButton, true});
  Screen->Call("NotifyPointerButton", {LeftButton, false});
}

std::optional<std::vector<std::string>> HeadlessMutter::ListedWindows() {
  // No value means that no list can be read; an empty vector means that the shell lists no window.
  if (Kind != Shell::Gnome || !Screen) return std::nullopt;
  // The shell shows its window list to the desktop portal only; on this private bus the
  // test stands in for the portal.
  if (!Screen->PortalNameTaken)
    Screen->PortalNameTaken =
        Screen->Bus.registerService("org.freedesktop.impl.portal.desktop.gnome");
  // The shell learns of the name's new owner a moment later.
  QDBusMessage reply;
  const auto until = std::chrono::steady_clock::now() + 20s;
  // Until the shell accepts this connection as the portal it answers with an error, so the call is
  // made again every 200 ms, for about 20 s at most.
  while ((reply = CallOn(Screen->Bus, "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                         "org.gnome.Shell.Introspect", "GetWindows"))
             .type() != QDBusMessage::ReplyMessage) {
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(200ms);
  }
  std::vector<std::string> titles;
  // The reply maps window ids to property maps. QDBusArgument is read strictly in order, so the id
  // has to be taken out before the properties even though it is not used, and each begin needs its
  // end.
  const auto windows = reply.arguments().value(0).value<QDBusArgument>();
  windows.beginMap();
  while (!windows.atEnd()) {
    qulonglong id = 0;
    QVariantMap properties;
    windows.beginMapEntry();
    windows >> id >> properties;
    windows.endMapEntry();
    // A window without a title property still counts, as an empty string.
    titles.push_back(properties.value("title").toString().toStdString());
  }
  windows.endMap();
  return titles;
}

}  // namespace Pinorra::Wayland

#include "HeadlessMutter.moc"
