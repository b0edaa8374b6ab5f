#include "HeadlessKWin.h"

#include <QDBusConnection>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "WaylandFilter.h"

#ifdef PINORRA_KWIN_FAKE_INPUT
#include <wayland-client.h>

#include "fake-input-client-protocol.h"
#endif

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr unsigned LeftButton = 0x110;  // BTN_LEFT of the kernel's input codes

std::string Line(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

#ifdef PINORRA_KWIN_FAKE_INPUT
// A Wayland client of KWin's fake-input protocol, as a remote-control program is.
struct HeadlessKWin::Input {
  explicit Input(const std::string& runtime) {
    const std::string socket = runtime + "/wayland-pinorra";
    Display = wl_display_connect(socket.c_str());
    if (!Display) return;
    wl_registry* registry = wl_display_get_registry(Display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          if (std::string(interface) == org_kde_kwin_fake_input_interface.name)
            static_cast<Input*>(data)->Device = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(Display);
    wl_registry_destroy(registry);
    if (Device) org_kde_kwin_fake_input_authenticate(Device, "pinorra tests", "clicks");
  }
  ~Input() {
    if (Device) org_kde_kwin_fake_input_destroy(Device);
    if (Display) wl_display_disconnect(Display);
  }
  void MoveTo(int x, int y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(Device, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    wl_display_roundtrip(Display);
  }
  void Button(bool pressed) {
    org_kde_kwin_fake_input_button(Device, LeftButton, pressed ? 1 : 0);
    wl_display_roundtrip(Display);
  }

  wl_display* Display = nullptr;
  org_kde_kwin_fake_input* Device = nullptr;
};
#else
struct HeadlessKWin::Input {
  explicit Input(const std::string&) {}
  void MoveTo(int, int) {}
  void Button(bool) {}
  void* Device = nullptr;
};
#endif

HeadlessKWin::HeadlessKWin(Shells shells, int outputs) : Desktop("kwin") {
  Problem = Begin(shells, outputs);
}

std::string HeadlessKWin::Begin(Shells shells, int outputs) {
  for (const std::string program : {"/usr/bin/kwin_wayland", "spectacle"})
    if (!Installed(program)) return program + " is not installed (scripts/deps.sh installs it)";
  BusAddress = StartBus("bus");
  if (BusAddress.empty()) return "no private D-Bus bus came up";
  // The installed binary carries a file capability that a container refuses to grant: a
  // plain copy carries none, and runs.
  const std::string kwin = Runtime + "/kwin_wayland";
  fs::copy_file("/usr/bin/kwin_wayland", kwin);
  // KWin starts the program it is given with its session's environment: that tells the
  // XWayland display, which it prints nowhere.
  const std::string announce = Runtime + "/announce";
  std::ofstream(announce) << "#!/bin/sh\necho \"$DISPLAY\" > '" << Runtime
                          << "/xdisplay.part' && mv '" << Runtime << "/xdisplay.part' '" << Runtime
                          << "/xdisplay'\n";
  fs::permissions(announce, fs::perms::owner_all);
  Compositor = Start(kwin,
                     {"--virtual", "--width", std::to_string(Width), "--height",
                      std::to_string(Height), "--output-count", std::to_string(outputs),
                      "--xwayland", "--socket", "wayland-pinorra", announce},
                     {{"DBUS_SESSION_BUS_ADDRESS", BusAddress},
                      // Fake input is for trusted programs only: here, the test.
                      {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}});
  LogFile = Runtime + "/kwin_wayland.log";
  if (!WaitForFile(Runtime + "/xdisplay") || !WaitForFile(Runtime + "/wayland-pinorra"))
    return "kwin_wayland did not come up:\n" + Said();
  XDisplay = Line(ReadText(Runtime + "/xdisplay"));
  Pointer = std::make_unique<Input>(Runtime);
  NeedQtEvents();

  std::string socket = "wayland-pinorra";
  if (shells == Shells::WithoutLayerShell) {
    socket = "wayland-without-layers";
    Hiding = std::make_unique<Filter>(Runtime + "/wayland-pinorra", Runtime + "/" + socket,
                                      std::set<std::string>{"zwlr_layer_shell_v1"});
    if (!Hiding->Up()) return "the filter hiding the layer shell did not come up";
  }
  Environment = {{"XDG_RUNTIME_DIR", Runtime},
                 {"WAYLAND_DISPLAY", socket},
                 {"DISPLAY", XDisplay},
                 {"XAUTHORITY", ""},
                 {"DBUS_SESSION_BUS_ADDRESS", BusAddress},
                 {"XDG_SESSION_TYPE", "wayland"},
                 {"XDG_CURRENT_DESKTOP", "KDE"},
                 {"QT_QPA_PLATFORM", ""}};
  // spectacle, a Qt 5 program, reads the screen through Qt 5's Wayland platform.
  if (Screenshot().isNull())
    return "spectacle cannot read KWin's screen (is qtwayland5 installed?):\n" +
           ReadText(Runtime + "/spectacle.log");
  return "";
}

HeadlessKWin::~HeadlessKWin() {
  QDBusConnection::disconnectFromBus(QString::fromStdString(Runtime));
  // The filter goes last: it carries the clients' connections till the compositor ends.
  Pointer.reset();
  Compositor.reset();
  Hiding.reset();
}

QImage HeadlessKWin::Screenshot() {
  const std::string file = Runtime + "/shot.png";
  std::error_code ignored;
  fs::remove(file, ignored);
  X11::Process shoot("/usr/bin/spectacle",
                     {{"XDG_RUNTIME_DIR", Runtime},
                      {"WAYLAND_DISPLAY", "wayland-pinorra"},
                      {"DISPLAY", ""},
                      {"QT_QPA_PLATFORM", "wayland"},
                      {"HOME", Runtime + "/home"},
                      {"DBUS_SESSION_BUS_ADDRESS", BusAddress}},
                     Runtime + "/spectacle.log", {"-b", "-n", "-f", "-o", file});
  if (shoot.Wait(30s) != 0 || !fs::exists(file)) return {};
  return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

bool HeadlessKWin::CanClick() const {
  return Pointer && Pointer->Device;
}

void HeadlessKWin::MovePointer(int x, int y) {
  if (CanClick()) Pointer->MoveTo(x, y);
}

void HeadlessKWin::Click(int x, int y) {
  if (!CanClick()) return;
  // Each step is a round trip, yet KWin gives the surface under the pointer its focus a
  // while after the motion: on a loaded machine, a press that followed at once opened nothing
  // in two runs of five. No test can see that focus move: a pause, as a hand makes.
  Pointer->MoveTo(x, y);
  std::this_thread::sleep_for(100ms);
  Pointer->Button(true);
  std::this_thread::sleep_for(50ms);
  Pointer->Button(false);
}

std::optional<std::vector<std::string>> HeadlessKWin::ListedWindows() {
  const auto windows = Windows();
  if (!windows) return std::nullopt;
  std::vector<std::string> titles;
  for (const Listing& w : *windows)
    if (w.OnTaskManager || w.OnSwitcher || w.OnPager) titles.push_back(w.Title);
  return titles;
}

std::optional<std::vector<HeadlessKWin::Listing>> HeadlessKWin::Windows() {
  if (!Compositor) return std::nullopt;
  // A script prints what KWin knows of each window to KWin's standard error, each line
  // marked with this query's own tag.
  const std::string tag = "pinorra-list-" + std::to_string(++Queries);
  const std::string script = Runtime + "/" + tag + ".js";
  std::string text = R"(var windows = workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
  var w = windows[i];
  if (w.normalWindow || w.dialog)
    print('TAG window ' + (w.skipTaskbar ? 0 : 1) + (w.skipSwitcher ? 0 : 1) +
          (w.skipPager ? 0 : 1) + ' ' + w.caption);
}
print('TAG done');
)";
  for (std::size_t at; (at = text.find("TAG")) != std::string::npos;)
    text.replace(at, 3, tag);
  std::ofstream(script) << text;
  // A connection of this desktop's own: one of the same name to another desktop's bus, gone
  // now, would be taken in its place.
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(BusAddress),
                                                      QString::fromStdString(Runtime));
  const auto scripting = [&](const char* method, const QVariantList& arguments) {
    CallOn(bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, arguments);
  };
  scripting("loadScript", {QString::fromStdString(script), QString::fromStdString(tag)});
  scripting("start", {});
  const std::string done = "js: " + tag + " done";
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (Said().find(done) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(100ms);
  }
  scripting("unloadScript", {QString::fromStdString(tag)});
  std::vector<Listing> windows;
  std::istringstream said(Said());
  const std::string window = "js: " + tag + " window ";
  for (std::string line; std::getline(said, line);) {
    if (line.rfind(window, 0) != 0 || line.size() < window.size() + 4) continue;
    const std::string on = line.substr(window.size(), 3);
    windows.push_back({line.substr(window.size() + 4), on[0] == '1', on[1] == '1', on[2] == '1'});
  }
  return windows;
}

}  // namespace Pinorra::Wayland
