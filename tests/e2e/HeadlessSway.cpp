/*
 * Writes a sway configuration, runs sway on it with software rendering, and learns the socket
 * names from a file that an exec line of that configuration leaves behind. When the test runs as
 * root, an unprivileged user is found or made first, and the programs started through Run drop to
 * it. For outputs that can be unplugged, a second sway acts as host and shows each output of the
 * tested one as a window, so closing a window removes an output. Pointer input and the window list
 * go through a Wayland client inside the test, while pictures and commands go through grim and
 * swaymsg. User, host, configuration, compositor and client must come up in that order.
 */
#include "HeadlessSway.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef PINORRA_WLR_CLIENTS
#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#endif

namespace Pinorra::Wayland {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char* const TestUser = "pinorra-tests";  // the unprivileged user a root test runs sway as
constexpr unsigned LeftButton = 0x110;         // BTN_LEFT of the kernel's input codes

std::string Line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// The test's own user, whom XWayland lets in.
std::string TestUserName() {
  // A user id without an entry in the user database gives null, as can happen in a container;
  // "root" then goes into the xhost line.
  const passwd* self = getpwuid(geteuid());
  return self ? self->pw_name : "root";
}

}  // namespace

#ifdef PINORRA_WLR_CLIENTS
// A Wayland client of the test's own, as a task bar and a remote-control program are: it
// drives a virtual pointer and reads the compositor's list of toplevels.
struct HeadlessSway::Client {
  // Two round trips do the work: the first brings the globals to bind, the second the toplevels
  // that are already open. A failed connection or a missing global leaves its pointer null, which
  // CanClick and ListedWindows check.
  explicit Client(const std::string& socket) {
    Display = wl_display_connect(socket.c_str());
    if (!Display) return;
    wl_registry* registry = wl_display_get_registry(Display);
    // libwayland keeps the address of the listener and does not copy it, hence static.
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          auto* self = static_cast<Client*>(data);
          const std::string is = interface;
          if (is == zwlr_virtual_pointer_manager_v1_interface.name)
            self->Pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
          // HandleListener has a function for each event up to version 2. A later version can send
          // a further event, and libwayland aborts on an event whose listener entry is null.
          if (is == zwlr_foreign_toplevel_manager_v1_interface.name)
            self->Toplevels = static_cast<zwlr_foreign_toplevel_manager_v1*>(
                wl_registry_bind(r, name, &zwlr_foreign_toplevel_manager_v1_interface, 2));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(Display);
    // The bound objects live on without the registry; globals that appear later go unnoticed.
    wl_registry_destroy(registry);
    // With no seat named, the compositor chooses the one that the pointer joins.
    if (Pointers)
      Pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Pointers, nullptr);
    if (Toplevels) zwlr_foreign_toplevel_manager_v1_add_listener(Toplevels, &ManagerListener, this);
    wl_display_roundtrip(Display);
  }

  ~Client() {
    // Destroying an object writes to the connection, so the connection closes last. Toplevels that
    // were closed earlier have left Listed in Closed and are not freed twice.
    for (Toplevel* t : Listed) {
      zwlr_foreign_toplevel_handle_v1_destroy(t->Handle);
      delete t;
    }
    if (Toplevels) zwlr_foreign_toplevel_manager_v1_destroy(Toplevels);
    if (Pointer) zwlr_virtual_pointer_v1_destroy(Pointer);
    if (Pointers) zwlr_virtual_pointer_manager_v1_destroy(Pointers);
    if (Display) wl_display_disconnect(Display);
  }

  // The extent is the whole layout: every output side by side.
  void MoveTo(int x, int y, int outputs) {
    // The compositor maps x / extent onto the layout. With two outputs the extent is 2560, so x =
    // 1500 lands 220 pixels into the second output, which starts at 1280. These are layout units,
    // so an output's scale does not enter into it.
    zwlr_virtual_pointer_v1_motion_absolute(
        Pointer, Now(), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
        static_cast<uint32_t>(HeadlessSway::Width * outputs), HeadlessSway::Height);
    // A frame closes a group of pointer events that belong together; the round trip then waits
    // till the compositor has read it.
    zwlr_virtual_pointer_v1_frame(Pointer);
    wl_display_roundtrip(Display);
  }
  void Button(bool pressed) {
    zwlr_virtual_pointer_v1_button(
        Pointer, Now(), LeftButton,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(Pointer);
    wl_display_roundtrip(Display);
  }
  std::vector<std::string> Titles() {
    // The list follows the compositor: what came since the last look is read first.
    wl_display_roundtrip(Display);
    std::vector<std::string> titles;
    // A toplevel whose first Done is still to come has no settled title yet and is left out. The
    // order is that in which the compositor announced them, and equal titles all stay.
    for (const Toplevel* t : Listed)
      if (t->Done) titles.push_back(t->Title);
    return titles;
  }

  // Made in Added, freed in Closed or in ~Client. Listed holds pointers because libwayland keeps
  // each one's address as listener data, and that must not move when the vector grows.
  struct Toplevel {
    Client* Owner;
    zwlr_foreign_toplevel_handle_v1* Handle;
    // The Title event writes PendingTitle, and Done copies it to Title, so Titles never shows a
    // state that is half sent.
    std::string Title, PendingTitle;
    bool Done = false;  // the compositor sent its whole state once
  };

  // The protocol's timestamps are 32-bit milliseconds. The cast keeps the low 32 bits, so the
  // value wraps after about 49.7 days; it serves to tell the time between events, not the time of
  // day.
  static uint32_t Now() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }

  static void Added(void* data, zwlr_foreign_toplevel_manager_v1*,
                    zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<Client*>(data);
    auto* t = new Toplevel{self, handle, "", "", false};
    self->Listed.push_back(t);
    // The handle's title and state follow right behind this event, so the listener is set inside
    // the callback; events dispatched before that would be dropped.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &HandleListener, t);
  }
  // Empty handlers such as this one have to be there, since libwayland calls the entry of each
  // event that arrives.
  static void Finished(void*, zwlr_foreign_toplevel_manager_v1*) {}
  static constexpr zwlr_foreign_toplevel_manager_v1_listener ManagerListener = {Added, Finished};

  static void Title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->PendingTitle = title;
  }
  static void AppId(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
  static void OutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void OutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void State(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}
  static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* t = static_cast<Toplevel*>(data);
    // PendingTitle is kept, not cleared: a later Done that brings only a change of state copies
    // the same title again.
    t->Title = t->PendingTitle;
    t->Done = true;
  }
  static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* t = static_cast<Toplevel*>(data);
    auto& listed = t->Owner->Listed;
    // Added put it on the list and only this function takes it off, so the search finds it. It
    // leaves the list before it is freed, or Titles would read freed memory.
    listed.erase(std::find(listed.begin(), listed.end(), t));
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    delete t;
  }
  static constexpr zwlr_foreign_toplevel_handle_v1_listener HandleListener = {
      Title, AppId, OutputEnter, OutputLeave, State, Done, Closed};

  wl_display* Display = nullptr;
  zwlr_virtual_pointer_manager_v1* Pointers = nullptr;
  zwlr_virtual_pointer_v1* Pointer = nullptr;
  zwlr_foreign_toplevel_manager_v1* Toplevels = nullptr;
  std::vector<Toplevel*> Listed;
};
#else
// Built without the protocols, the client has null Pointer and Toplevels. CanClick is then false
// and ListedWindows gives no value, while screenshots and commands work as before.
struct HeadlessSway::Client {
  explicit Client(const std::string&) {}
  void MoveTo(int, int, int) {}
  void Button(bool) {}
  std::vector<std::string> Titles() { return {}; }
  void* Pointer = nullptr;
  void* Toplevels = nullptr;
};
#endif

// Gives each output the same scale: scale 2 with 3 outputs becomes {2, 2, 2}.
HeadlessSway::HeadlessSway(int scale, int outputs)
    : HeadlessSway(std::vector<int>(static_cast<std::size_t>(outputs), scale)) {}

HeadlessSway::HeadlessSway(const std::vector<int>& scales, bool unpluggable)
    : Desktop("sway"), Outputs(static_cast<int>(scales.size())) {
  Problem = Begin(scales, unpluggable);
}

std::string HeadlessSway::TakeUser() {
  // Only root can change to another user. Otherwise the programs run as the caller, and neither a
  // user nor a change of ownership is needed.
  Drop = geteuid() == 0;
  if (!Drop) {
    User = getuid();
    Group = getgid();
    return "";
  }
  if (!getpwnam(TestUser)) {
    const std::string make =
        std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + TestUser +
        " >/dev/null 2>&1";
    // A failed useradd is no failure if the user exists afterwards, as when another test run made
    // it in the meantime.
    if (std::system(make.c_str()) != 0 && !getpwnam(TestUser))
      return std::string("the user ") + TestUser + " could not be made";
  }
  // getpwnam returns storage that later lookups may overwrite, so the two ids are copied out at
  // once.
  const passwd* user = getpwnam(TestUser);
  if (!user) return std::string("no user ") + TestUser;
  User = user->pw_uid;
  Group = user->pw_gid;
  // The runtime folder and everything in it become the user's, as a login makes them.
  for (const auto& entry : fs::recursive_directory_iterator(Runtime))
    if (chown(entry.path().c_str(), User, Group) != 0) return "cannot hand the runtime over";
  // The iterator gives what lies in the folder but not the folder itself, and sway must be able to
  // create its sockets there.
  if (chown(Runtime.c_str(), User, Group) != 0) return "cannot hand the runtime over";
  return "";
}

std::unique_ptr<X11::Process> HeadlessSway::Run(
    const std::string& path, const std::map<std::string, std::string>& environment,
    const std::string& stderrFile, const std::vector<std::string>& arguments) {
  auto asUser = environment;
  // emplace leaves a HOME that the caller has set as it is.
  asUser.emplace("HOME", Runtime + "/home");
  if (!Drop) return std::make_unique<X11::Process>(path, asUser, stderrFile, arguments);
  // setpriv becomes the program: the process is the program's own.
  std::vector<std::string> dropped = {"--reuid=" + std::to_string(User),
                                      "--regid=" + std::to_string(Group), "--clear-groups", "--",
                                      path};
  // The arguments stand behind "--" and the path, so setpriv passes options such as --config on
  // instead of reading them as its own.
  dropped.insert(dropped.end(), arguments.begin(), arguments.end());
  return std::make_unique<X11::Process>("/usr/bin/setpriv", asUser, stderrFile, dropped);
}

std::string HeadlessSway::BeginHost() {
  // Room for every output's window, each floating at the size its output asks.
  const std::string config = Runtime + "/host-config";
  // The host's screen is 5120 × 2048, room for eight windows of 1280 × 1024. The stream is a
  // temporary that closes at the end of this statement, so the file is complete before sway reads
  // it.
  std::ofstream(config) << "output HEADLESS-1 mode " << 4 * Width << "x" << 2 * Height << "\n"
                        << "for_window [app_id=\"wlroots\"] floating enable\n"
                           "xwayland disable\n"
                           "default_border none\n"
                           "exec sh -c 'echo \"$WAYLAND_DISPLAY $SWAYSOCK\" > "
                        << Runtime << "/host.part && mv " << Runtime << "/host.part " << Runtime
                        << "/host'\n";
  Host = Run("/usr/bin/sway",
             {{"XDG_RUNTIME_DIR", Runtime},
              {"XDG_CONFIG_HOME", Runtime + "/home/config"},
              {"WLR_BACKENDS", "headless"},
              {"WLR_RENDERER", "pixman"},
              {"WLR_LIBINPUT_NO_DEVICES", "1"},
              {"WLR_HEADLESS_OUTPUTS", "1"},
              {"DISPLAY", ""},
              {"WAYLAND_DISPLAY", ""},
              {"QT_QPA_PLATFORM", ""}},
             Runtime + "/host.log", {"--config", config});
  // The exec line writes to host.part and then renames it. A rename within a folder happens in one
  // step, so once the file is there it holds the whole line.
  if (!WaitForFile(Runtime + "/host", 30s))
    return "the host sway did not come up:\n" + ReadText(Runtime + "/host.log");
  std::istringstream sockets(Line(ReadText(Runtime + "/host")));
  sockets >> HostDisplay >> HostControl;
  if (HostDisplay.empty() || HostControl.empty()) return "the host sway named no sockets";
  // wlroots names the outputs of its Wayland backend WL-1, WL-2 and so on. This must be set before
  // Begin writes the configuration, whose output lines go by OutputName.
  OutputPrefix = "WL-";
  return "";
}

std::string HeadlessSway::Begin(const std::vector<int>& scales, bool unpluggable) {
  const int outputs = static_cast<int>(scales.size());
  for (const std::string program :
       {"/usr/bin/sway", "/usr/bin/swaymsg", "/usr/bin/grim", "/usr/bin/setpriv", "/usr/bin/xhost"})
    if (!Installed(program)) return program + " is not installed (scripts/deps.sh installs it)";
  if (std::string why = TakeUser(); !why.empty()) return why;
  if (unpluggable)
    if (std::string why = BeginHost(); !why.empty()) return why;
  // sway starts its exec lines with its session's environment: they tell the sockets.
  const std::string config = Runtime + "/config";
  std::ofstream lines(config);
  for (int n = 1; n <= outputs; ++n) {
    const int scale = scales[static_cast<std::size_t>(n - 1)];
    // The mode is in physical pixels, the position in layout units. Output 2 at scale 2 gets mode
    // 2560x2048 at position 1280, so it still covers 1280 × 1024 of the layout, right beside
    // output 1.
    lines << "output " << OutputName(n) << " mode " << Width * scale << "x" << Height * scale
          << " position " << (n - 1) * Width << " 0 scale " << scale << "\n";
  }
  lines << "xwayland force\n"
           "default_border none\n"
           "focus_follows_mouse no\n"
           // The test reads XWayland's windows as its own user.
           "exec xhost +si:localuser:"
        << TestUserName()
        << "\n"
           "exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK\" > "
        << Runtime << "/sockets.part && mv " << Runtime << "/sockets.part " << Runtime
        << "/sockets'\n";
  // Closing writes out what is still buffered; sway would otherwise read a configuration cut
  // short.
  lines.close();
  // The files made so far become the user's as well.
  if (Drop)
    for (const auto& entry : fs::recursive_directory_iterator(Runtime))
      if (chown(entry.path().c_str(), User, Group) != 0) return "cannot hand the runtime over";
  LogFile = Runtime + "/sway.log";
  // Both output counts are given, since the headless and the Wayland backend each read their own.
  // HostDisplay stays empty unless BeginHost ran.
  Compositor = Run("/usr/bin/sway",
                   {{"XDG_RUNTIME_DIR", Runtime},
                    {"XDG_CONFIG_HOME", Runtime + "/home/config"},
                    {"WLR_BACKENDS", unpluggable ? "wayland" : "headless"},
                    {"WLR_RENDERER", "pixman"},
                    {"WLR_LIBINPUT_NO_DEVICES", "1"},
                    {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)},
                    {"WLR_WL_OUTPUTS", std::to_string(outputs)},
                    {"DISPLAY", ""},
                    {"WAYLAND_DISPLAY", HostDisplay},
                    {"QT_QPA_PLATFORM", ""}},
                   LogFile, {"--config", config});
  if (!WaitForFile(Runtime + "/sockets", 30s)) return "sway did not come up:\n" + Said();
  std::istringstream sockets(Line(ReadText(Runtime + "/sockets")));
  std::string wayland;
  // Words are split at white space, so an empty variable shifts the rest: without DISPLAY, the
  // control socket would land in XDisplay and Control would stay empty. Testing all three for
  // emptiness therefore catches any one that is missing.
  sockets >> wayland >> XDisplay >> Control;
  if (wayland.empty() || XDisplay.empty() || Control.empty())
    return "sway named no sockets:\n" + Said();
  // Screenshot and Command start their programs with this, so it is filled before the trial
  // picture below.
  Environment = {{"XDG_RUNTIME_DIR", Runtime},
                 {"WAYLAND_DISPLAY", wayland},
                 {"DISPLAY", XDisplay},
                 {"XAUTHORITY", ""},
                 {"XDG_SESSION_TYPE", "wayland"},
                 {"XDG_CURRENT_DESKTOP", "sway"},
                 {"DBUS_SESSION_BUS_ADDRESS", ""},
                 {"QT_QPA_PLATFORM", ""}};
  // An absolute path makes libwayland ignore the test's own XDG_RUNTIME_DIR, which points
  // elsewhere or nowhere.
  Wayland = std::make_unique<Client>(Runtime + "/" + wayland);
  if (Screenshot().isNull()) return "grim cannot read sway's screen:\n" + Said();
  return "";
}

// Clients go before their servers: the test's connection first, then sway, and last the host on
// which sway's outputs are windows.
HeadlessSway::~HeadlessSway() {
  Wayland.reset();
  Compositor.reset();
  Host.reset();
}

std::string HeadlessSway::OutputName(int n) const {
  return OutputPrefix + std::to_string(n);
}

bool HeadlessSway::Unplug(const std::string& output) {
  if (!Host) return false;
  // The host closes the output's window: sway takes the output away as a screen unplugged.
  auto ask = Run("/usr/bin/swaymsg", Environment, Runtime + "/swaymsg.log",
                 {"-s", HostControl, "[title=\"wlroots - " + output + "\"]", "kill"});
  if (ask->Wait(30s) != 0) return false;
  // MoveTo takes its extent from this count: going from two outputs to one narrows it from 2560 to
  // 1280.
  --Outputs;
  return true;
}

bool HeadlessSway::PlugIn() {
  // Without a host the command is not sent at all. The count grows only once sway has accepted it,
  // to keep the pointer's extent in step.
  if (!Host || !Command({"create_output"})) return false;
  ++Outputs;
  return true;
}

QImage HeadlessSway::Screenshot() {
  return ScreenshotOf("");
}

QImage HeadlessSway::ScreenshotOf(const std::string& output) {
  const std::string file = Runtime + "/shot.png";
  std::error_code ignored;
  // The previous picture has to go first, or a grim that wrote nothing could pass the check for
  // the file below with an old one. A file that is not there is no error.
  fs::remove(file, ignored);
  std::vector<std::string> arguments = {file};
  // Without a name, grim takes the whole layout, all outputs in one picture.
  if (!output.empty()) arguments = {"-o", output, file};
  auto shoot = Run("/usr/bin/grim", Environment, Runtime + "/grim.log", arguments);
  if (shoot->Wait(30s) != 0 || !fs::exists(file)) return {};
  // RGB32 gives callers one pixel format whatever the file holds. An unreadable file stays a null
  // image through the conversion, which is what Begin tests for.
  return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

bool HeadlessSway::Focus(const std::string& output) {
  return Command({"focus", "output", output});
}

bool HeadlessSway::Command(const std::vector<std::string>& words) {
  // The socket is named outright because Environment has no SWAYSOCK for swaymsg to find it by.
  std::vector<std::string> arguments = {"-s", Control};
  arguments.insert(arguments.end(), words.begin(), words.end());
  auto ask = Run("/usr/bin/swaymsg", Environment, Runtime + "/swaymsg.log", arguments);
  // swaymsg also exits with an error when sway rejects the command, so true means that it was
  // accepted, not merely sent.
  return ask->Wait(30s) == 0;
}

bool HeadlessSway::CanClick() const {
  return Wayland && Wayland->Pointer;
}

void HeadlessSway::MovePointer(int x, int y) {
  if (CanClick()) Wayland->MoveTo(x, y, Outputs);
}

void HeadlessSway::Click(int x, int y) {
  if (!CanClick()) return;
  // Each step is a round trip: the compositor has taken it before the next goes.
  Wayland->MoveTo(x, y, Outputs);
  Wayland->Button(true);
  Wayland->Button(false);
}

std::optional<std::vector<std::string>> HeadlessSway::ListedWindows() {
  // A missing toplevel protocol gives no value, to keep it apart from a desktop with no windows,
  // which gives an empty list.
  if (!Wayland || !Wayland->Toplevels) return std::nullopt;
  return Wayland->Titles();
}

}  // namespace Pinorra::Wayland
