// Qt before Xlib (through X11Session.h): Xlib defines macros that clash with Qt's names.
#include "Desktops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Pinorra::X11::Desktops {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A desktop's programs start in a second or two on an idle machine; a loaded one running
// many tests at once takes far longer.
constexpr auto StartLimit = 60s;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace

const std::vector<Desktop>& All() {
  static const std::vector<Desktop> desktops = {
      {"Openbox", {{{"openbox"}, Until::ManagesWindows}, {{"tint2"}, Until::PanelStands}}, true},
      // xfwm4 and its panel keep their settings in xfconf, which a session bus starts.
      {"Xfwm4",
       {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"}, Until::BusListens},
        {{"xfwm4"}, Until::ManagesWindows},
        {{"xfce4-panel"}, Until::PanelStands}},
       true},
      // IceWM's Alt+Tab lists windows that are off the taskbar too; the line the README
      // gives leaves Pinorra out of it (a class with dots would not parse there: the
      // instance name does).
      {"IceWm",
       {{{"icewm"}, Until::ManagesWindows}},
       true,
       {{".icewm/winoptions", "Pinorra.ignoreQuickSwitch: 1\n"}}},
      {"Picom", {{{"picom", "--shadow"}, Until::Composites}}},
      // Under a window manager's frames picom reads its shadow hint off the frame: Pinorra
      // asks for none there. The test's own window behind the tree is left out by name.
      {"OpenboxWithPicom",
       {{{"openbox"}, Until::ManagesWindows}, {{"picom", "--shadow"}, Until::Composites}},
       true,
       {{"config/picom.conf", "shadow-exclude = [ \"name = 'Behind'\" ];\n"}}},
      {"Xcompmgr", {{{"xcompmgr", "-c"}, Until::Composites}}},
  };
  return desktops;
}

const std::vector<Desktop>& More() {
  static const std::vector<Desktop> desktops = {
      // plasmashell and KWin's effects talk over the session bus. KWin's Alt+Tab does not
      // always take the test's synthesised keys: its switcher's state is read back instead.
      {"KWin",
       {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"}, Until::BusListens},
        {{"kwin_x11"}, Until::ManagesWindows},
        {{"plasmashell"}, Until::PanelStands}},
       true,
       // KWin asks for the start-up splash, which would cover the whole screen a while; the
       // pointer the test parks in the top left corner would open its overview or its
       // window view (9: no screen edge).
       {{"config/ksplashrc", "[KSplash]\nEngine=none\nTheme=None\n"},
        {"config/kwinrc",
         "[Effect-overview]\nBorderActivate=9\n"
         "[Effect-windowview]\nBorderActivate=9\nBorderActivateAll=9\nBorderActivateClass=9\n"
         "[Effect-desktopgrid]\nBorderActivate=9\n[ElectricBorders]\nTopLeft=None\n"}},
       true,
       false,
       true},
      // awesome's default rules give every normal window a title bar, a border and a place
      // of their own; the user's rule the README gives, after them, takes them back (the
      // test's own windows too, which stay where they are put). Its Super+Tab goes back in
      // its focus history, and it has no Alt+Tab and no pager.
      {"Awesome",
       {{{"awesome"}, Until::SetsWallpaper}},
       true,
       {{"config/awesome/rc.lua",
         "dofile(\"/etc/xdg/awesome/rc.lua\")\n"
         "local awful = require(\"awful\")\n"
         "table.insert(awful.rules.rules, { rule = { class = \"example.pinorra.Pinorra\" },\n"
         "  properties = { titlebars_enabled = false, border_width = 0, skip_taskbar = true,\n"
         "                 placement = awful.placement.no_offscreen } })\n"
         "table.insert(awful.rules.rules, { rule_any = { name = { \"Behind\", \"Aside\" } },\n"
         "  properties = { titlebars_enabled = false, border_width = 0, floating = true,\n"
         "                 placement = awful.placement.no_offscreen } })\n"}},
       false,
       false,
       false,
       false},
      // fluxbox's Alt+Tab goes through windows that are off its icon bar: the README's entry
      // leaves Pinorra's out.
      {"Fluxbox",
       {{{"fluxbox"}, Until::ManagesWindows}},
       true,
       {{".fluxbox/apps", "[app] (class=example.pinorra.Pinorra)\n  [FocusHidden] {yes}\n[end]\n"},
        // Debian's style sets its wallpaper with whatever setter is installed, and where
        // none is, as here, a message window says so over the desktop: a plain style instead.
        {".fluxbox/init", "session.styleFile: ~/.fluxbox/plain\n"},
        {".fluxbox/plain", "background: flat\nbackground.color: white\n"}}},
      {"LxqtOpenbox",
       {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"}, Until::BusListens},
        {{"openbox"}, Until::ManagesWindows},
        {{"lxqt-panel"}, Until::PanelStands}},
       true},
      // Without a configuration of the user's, i3 would start its wizard and its bar. The
      // test's own windows float where they are put, as Pinorra's fixed-size ones do; i3
      // paints the root black, and has no Alt+Tab.
      {"I3",
       {{{"i3"}, Until::ManagesWindows}},
       true,
       {{"config/i3/config",
         "# i3 config file (v4)\nfont pango:monospace 8\nfloating_modifier Mod1\n"
         "for_window [title=\"^Behind$\"] floating enable, border none, move position 342 240\n"
         "for_window [title=\"^Aside$\"] floating enable, border none, move position 1040 60\n"}},
       true,
       false},
      {"Mate",
       {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"}, Until::BusListens},
        {{"marco", "--composite"}, Until::ManagesWindows},
        {{"mate-panel"}, Until::PanelStands}},
       true,
       {},
       true},
      // Cinnamon's shell is muffin's compositor with its panel drawn inside; its window list
      // and Alt+Tab are its own. Its printers applet fails where no print service runs, as
      // here, and a notification of the failure would come over the screen a while: the
      // panel has the other applets of its default.
      {"Cinnamon",
       {{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=@BUS@"}, Until::BusListens},
        {{"gsettings", "set", "org.cinnamon", "enabled-applets",
          "['panel1:left:0:menu@cinnamon.org:0', 'panel1:left:1:separator@cinnamon.org:1', "
          "'panel1:left:2:grouped-window-list@cinnamon.org:2', "
          "'panel1:right:0:systray@cinnamon.org:3', 'panel1:right:1:xapp-status@cinnamon.org:4', "
          "'panel1:right:2:notifications@cinnamon.org:5', "
          "'panel1:right:4:removable-drives@cinnamon.org:7', "
          "'panel1:right:5:keyboard@cinnamon.org:8', 'panel1:right:6:favorites@cinnamon.org:9', "
          "'panel1:right:7:network@cinnamon.org:10', 'panel1:right:8:sound@cinnamon.org:11', "
          "'panel1:right:9:power@cinnamon.org:12', 'panel1:right:10:calendar@cinnamon.org:13', "
          "'panel1:right:11:cornerbar@cinnamon.org:14']"},
         Until::Ends},
        {{"cinnamon", "--replace"}, Until::CinnamonRuns}},
       true,
       {},
       true},
  };
  return desktops;
}

const Desktop& Named(const std::string& name) {
  for (const auto* list : {&All(), &More()})
    for (const Desktop& desktop : *list)
      if (desktop.Name == name) return desktop;
  throw std::invalid_argument("no desktop named " + name);
}

std::string Missing(const Desktop& desktop) {
  for (const Step& step : desktop.Steps)
    if (!std::filesystem::exists("/usr/bin/" + step.Command[0])) return step.Command[0];
  return {};
}

RootHeartbeat::RootHeartbeat(const std::string& display) {
  Beating = std::thread([this, display] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return;
    const Window root = DefaultRootWindow(dpy);
    const Atom beat = XInternAtom(dpy, "_PINORRA_TEST_HEARTBEAT", False);
    for (unsigned long count = 0; !Ending; ++count) {
      XChangeProperty(dpy, root, beat, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&count), 1);
      XFlush(dpy);
      std::this_thread::sleep_for(250ms);
    }
    XCloseDisplay(dpy);
  });
}

RootHeartbeat::~RootHeartbeat() {
  Ending = true;
  Beating.join();
}

RunningDesktop::RunningDesktop(const VirtualScreen& screen, const Desktop& desktop) {
  char folder[] = "/tmp/pinorra-desktop-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
  Folder = folder;
  const std::string bus = Folder + "/bus";
  // A home of its own: nothing of the user's settings comes in, nothing goes out.
  Environment = {{"DISPLAY", screen.Name()},
                 {"WAYLAND_DISPLAY", ""},
                 {"HOME", Folder},
                 {"XDG_CONFIG_HOME", Folder + "/config"},
                 {"XDG_CACHE_HOME", Folder + "/cache"},
                 {"XDG_DATA_HOME", Folder + "/data"},
                 {"XDG_RUNTIME_DIR", Folder},
                 {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus}};
  for (const auto& [path, text] : desktop.Files) {
    const std::filesystem::path file = Folder + "/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  Heartbeat.emplace(screen.Name());
  Connection x(screen.Name());
  for (const Step& step : desktop.Steps) {
    std::vector<std::string> arguments(step.Command.begin() + 1, step.Command.end());
    for (std::string& argument : arguments)
      if (const auto at = argument.find("@BUS@"); at != std::string::npos)
        argument.replace(at, 5, bus);
    const std::string path = "/usr/bin/" + step.Command[0];
    Logs.push_back(Folder + "/" + step.Command[0] + ".log");
    Programs.push_back(std::make_unique<Process>(path, Environment, Logs.back(), arguments));
    if (!WaitUntil(step.Ready, x)) {
      FailureText =
          step.Command[0] + " did not come up within " + std::to_string(StartLimit.count()) + " s";
      return;
    }
  }
}

RunningDesktop::~RunningDesktop() {
  // The panel before its window manager, the window manager before its bus.
  while (!Programs.empty())
    Programs.pop_back();
  std::error_code ignored;
  std::filesystem::remove_all(Folder, ignored);
}

std::string RunningDesktop::Said() const {
  std::ostringstream said;
  for (const std::string& log : Logs) {
    std::ifstream in(log);
    said << "--- " << std::filesystem::path(log).filename().string() << ":\n" << in.rdbuf();
    said.clear();  // an empty log sets the fail bit
    said << '\n';
  }
  return said.str();
}

bool RunningDesktop::CinnamonRunning() const {
  constexpr auto AnswerLimit = 10s;  // a busy shell answers late, and is asked again
  const std::string answer = Folder + "/run-state.log";
  Process ask("/usr/bin/gdbus", Environment, answer,
              {"call", "--session", "--dest", "org.Cinnamon", "--object-path", "/org/Cinnamon",
               "--method", "org.Cinnamon.GetRunState"});
  if (ask.Wait(AnswerLimit) != 0) return false;
  // The shell's run states: 0 starting, 1 in its start-up, 2 running.
  return ask.Said().find("(2,)") != std::string::npos;
}

bool RunningDesktop::WaitUntil(Until ready, Connection& x) {
  Process& program = *Programs.back();
  if (ready == Until::Ends) return program.Wait(StartLimit) == 0;
  Display* dpy = x.Raw();
  const Window root = DefaultRootWindow(dpy);
  auto managesWindows = [&] {
    // The check window names itself too, as the freedesktop hints ask.
    const auto check = x.Property(root, "_NET_SUPPORTING_WM_CHECK");
    return !check.empty() && x.Property(check[0], "_NET_SUPPORTING_WM_CHECK") == check;
  };
  auto test = [&]() -> bool {
    switch (ready) {
      case Until::BusListens:
        return std::filesystem::exists(Folder + "/bus");
      case Until::Ends:
        return false;
      case Until::ManagesWindows:
        return managesWindows();
      case Until::SetsWallpaper:
        return managesWindows() && !x.Property(root, "_XROOTPMAP_ID").empty();
      case Until::PanelStands:
        for (unsigned long client : x.Property(root, "_NET_CLIENT_LIST"))
          for (unsigned long type : x.Property(client, "_NET_WM_WINDOW_TYPE"))
            if (x.AtomName(type) == "_NET_WM_WINDOW_TYPE_DOCK") return true;
        return false;
      case Until::Composites:
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "_NET_WM_CM_S0", False)) != None;
      case Until::CinnamonRuns:
        return CinnamonRunning();
    }
    return false;
  };
  return WaitFor([&] { return test() || !program.Running(); }, StartLimit) && program.Running();
}

void PaintRootWhite(Connection& x) {
  Display* dpy = XOpenDisplay(DisplayString(x.Raw()));
  if (!dpy) throw std::runtime_error("no second connection to paint the root with");
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  const auto width = static_cast<unsigned>(DisplayWidth(dpy, screen));
  const auto height = static_cast<unsigned>(DisplayHeight(dpy, screen));
  const Pixmap white =
      XCreatePixmap(dpy, root, width, height, static_cast<unsigned>(DefaultDepth(dpy, screen)));
  GC gc = XCreateGC(dpy, white, 0, nullptr);
  XSetForeground(dpy, gc, WhitePixel(dpy, screen));
  XFillRectangle(dpy, white, gc, 0, 0, width, height);
  XFreeGC(dpy, gc);
  XSetWindowBackgroundPixmap(dpy, root, white);
  XClearWindow(dpy, root);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
    XChangeProperty(dpy, root, XInternAtom(dpy, name, False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&white), 1);
  XSetCloseDownMode(dpy, RetainPermanent);
  XCloseDisplay(dpy);
}

namespace {

// Which of a window's pixels its shape lets through, row by row.
struct Shaped {
  WindowInfo Info;
  std::vector<bool> Inside;
  std::vector<std::uint32_t> Pixels;

  bool Covers(int screenX, int screenY) const {
    const int x = screenX - Info.X, y = screenY - Info.Y;
    return x >= 0 && y >= 0 && x < Info.Width && y < Info.Height &&
           Inside[static_cast<std::size_t>(y) * Info.Width + x];
  }
  std::uint32_t At(int screenX, int screenY) const {
    return Pixels[static_cast<std::size_t>(screenY - Info.Y) * Info.Width + screenX - Info.X];
  }
};

}  // namespace

bool Backdrop::InShadowOfACaster(int x, int y) const {
  for (const Rectangle& r : ShadowCasters) {
    const bool inside = x >= r.X && y >= r.Y && x < r.X + r.Width && y < r.Y + r.Height;
    const bool near = x >= r.X - Reach && y >= r.Y - Reach && x < r.X + r.Width + Reach &&
                      y < r.Y + r.Height + Reach;
    if (near && !inside) return true;
  }
  return false;
}

std::string ScreenDiffers(const VirtualScreen& screen, Connection& x,
                          const std::vector<WindowInfo>& topFirst, int margin,
                          std::chrono::milliseconds limit, const Backdrop* backdrop) {
  std::vector<Shaped> windows;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const WindowInfo& info : topFirst) {
    Shaped w{info, std::vector<bool>(static_cast<std::size_t>(info.Width) * info.Height), {}};
    const auto shape = x.Shape(info.Id);
    if (!shape) return "window " + std::to_string(info.Id) + " is not shaped";
    for (const Rectangle& r : *shape)
      for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, info.Height); ++y)
        for (int xx = std::max(r.X, 0); xx < std::min(r.X + r.Width, info.Width); ++xx)
          w.Inside[static_cast<std::size_t>(y) * info.Width + xx] = true;
    windows.push_back(std::move(w));
    left = std::min(left, info.X - margin);
    top = std::min(top, info.Y - margin);
    right = std::max(right, info.X + info.Width + margin);
    bottom = std::max(bottom, info.Y + info.Height + margin);
  }
  x.MovePointer(0, 0);  // the screen shows the pointer too
  std::string differs = "the windows never held still";
  const auto until = Clock::now() + limit;
  do {
    for (Shaped& w : windows)
      w.Pixels = x.WindowPixels(w.Info.Id, w.Info.Width, w.Info.Height);
    int width = 0, height = 0;
    const auto shown = screen.Screenshot(width, height);
    bool still = true;
    for (const Shaped& w : windows)
      still = still && !w.Pixels.empty() &&
              w.Pixels == x.WindowPixels(w.Info.Id, w.Info.Width, w.Info.Height);
    if (!still) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    long wrongInside = 0, shadedDesktop = 0;
    int darkest = 255, firstX = -1, firstY = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int xx = std::max(left, 0); xx < std::min(right, width); ++xx) {
        const std::uint32_t seen = shown[static_cast<std::size_t>(y) * width + xx];
        const auto owner = std::find_if(windows.begin(), windows.end(),
                                        [&](const Shaped& w) { return w.Covers(xx, y); });
        const bool onBackdrop = backdrop && backdrop->Screen.size() == shown.size();
        if (owner == windows.end() && onBackdrop && backdrop->InShadowOfACaster(xx, y)) continue;
        const std::uint32_t desktop =
            onBackdrop ? backdrop->Screen[static_cast<std::size_t>(y) * width + xx] : 0xFFFFFFFFu;
        const std::uint32_t expected = owner == windows.end() ? desktop : owner->At(xx, y);
        if (seen == expected) continue;
        if (firstX < 0) firstX = xx, firstY = y;
        if (owner != windows.end()) {
          ++wrongInside;
        } else {
          ++shadedDesktop;
          darkest = std::min(
              darkest,
              static_cast<int>(std::min({seen >> 16 & 0xFF, seen >> 8 & 0xFF, seen & 0xFF})));
        }
      }
    if (wrongInside == 0 && shadedDesktop == 0) return {};
    std::ostringstream said;
    said << shadedDesktop << " pixels of the desktop beside the windows are not white (the "
         << "darkest channel " << darkest << "), " << wrongInside
         << " pixels inside their shapes differ from their own; the first at " << firstX << ","
         << firstY;
    differs = said.str();
    std::this_thread::sleep_for(100ms);
  } while (Clock::now() < until);
  return differs;
}

unsigned long ActiveWindow(Connection& x) {
  const auto active = x.Property(DefaultRootWindow(x.Raw()), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active[0];
}

void Activate(Connection& x, unsigned long window) {
  Display* dpy = x.Raw();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: the manager does as asked
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(dpy, False);
}

void WaitForWallpaper(const VirtualScreen& screen) {
  // plasmashell fills the desktop with one colour first and lays its image over it once
  // loaded, seconds later on a loaded machine: the image's row has colours by the hundred.
  constexpr std::size_t ImageColours = 32;
  WaitFor(
      [&] {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> shown = screen.Screenshot(width, height);
        const std::size_t middle = static_cast<std::size_t>(height / 2) * width;
        if (middle + width > shown.size()) return false;
        std::set<std::uint32_t> colours;
        for (int x = 0; x < width; ++x)
          colours.insert(shown[middle + x] & 0xFFFFFFu);
        return colours.size() >= ImageColours;
      },
      30s);
}

std::vector<std::uint32_t> StillScreen(const VirtualScreen& screen,
                                       const std::vector<Rectangle>& whiteWindows) {
  constexpr auto StillFor = 1s;  // a fade shows a change at least this often
  int width = 0, height = 0;
  auto windowsShow = [&](const std::vector<std::uint32_t>& shown) {
    return std::all_of(whiteWindows.begin(), whiteWindows.end(), [&](const Rectangle& r) {
      const std::size_t middle =
          static_cast<std::size_t>(r.Y + r.Height / 2) * width + r.X + r.Width / 2;
      return middle < shown.size() && (shown[middle] & 0xFFFFFFu) == 0xFFFFFFu;
    });
  };
  std::vector<std::uint32_t> last = screen.Screenshot(width, height);
  auto changed = Clock::now();
  WaitFor(
      [&] {
        std::vector<std::uint32_t> now = screen.Screenshot(width, height);
        if (now != last || !windowsShow(now)) {
          last = std::move(now);
          changed = Clock::now();
        }
        return Clock::now() - changed >= StillFor;
      },
      20s);
  return last;
}

bool Shown(Connection& x, unsigned long window) {
  constexpr unsigned long Iconic = 3;  // WM_STATE: the window stands for an icon
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.Raw(), window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const auto state = x.Property(window, "WM_STATE");
  return state.empty() || state[0] != Iconic;
}

bool SwitchToWorkspace(Connection& x, unsigned long workspace) {
  Display* dpy = x.Raw();
  const Window root = DefaultRootWindow(dpy);
  const auto count = x.Property(root, "_NET_NUMBER_OF_DESKTOPS");
  if (count.empty() || count[0] <= workspace) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = root;
  event.xclient.message_type = XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(workspace);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(dpy, False);
  return WaitFor(
      [&] {
        const auto current = x.Property(root, "_NET_CURRENT_DESKTOP");
        return !current.empty() && current[0] == workspace;
      },
      10s);
}

namespace {

std::vector<Window> ViewableTopLevels(Display* dpy) {
  std::vector<Window> viewable;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return viewable;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable)
      viewable.push_back(children[i]);
  }
  XFree(children);
  return viewable;
}

}  // namespace

void PressAltTab(Connection& x) {
  Display* dpy = x.Raw();
  const KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L), tab = XKeysymToKeycode(dpy, XK_Tab);
  // The server hands the keys on in their order, however late the manager reads them: only
  // Alt's release waits, for the switcher.
  auto key = [&](KeyCode code, bool down) {
    XTestFakeKeyEvent(dpy, code, down, CurrentTime);
    XSync(dpy, False);
  };
  const std::vector<Window> before = ViewableTopLevels(dpy);
  auto switcherShows = [&] {
    for (Window w : ViewableTopLevels(dpy))
      if (std::find(before.begin(), before.end(), w) == before.end()) return true;
    return false;
  };
  // Alt is held, as a person holds it, until the switcher shows: a window manager slow to
  // take the Tab would otherwise grab the keyboard after Alt went up, and wait for it.
  // Openbox on a loaded machine now and then takes no notice of the keys at all; a person
  // who sees no switcher lets go and tries again, and so does the test.
  for (int attempt = 0; attempt < 3; ++attempt) {
    key(alt, true);
    key(tab, true);
    key(tab, false);
    const bool shown = WaitFor(switcherShows, 3s);
    key(alt, false);
    if (shown) return;
  }
}

bool ClickReaches(Connection& x, unsigned long window, int atX, int atY) {
  Display* dpy = x.Raw();
  XSelectInput(dpy, window, ButtonPressMask);
  XEvent event;
  while (XCheckWindowEvent(dpy, window, ButtonPressMask, &event)) {
  }
  x.Click(atX, atY);
  return WaitFor([&] { return XCheckWindowEvent(dpy, window, ButtonPressMask, &event) != 0; }, 5s);
}

PlainWindow::PlainWindow(Connection& connection, const std::string& title, int left, int top,
                         int width, int height)
    : X(connection), Placed{left, top, width, height} {
  Display* dpy = X.Raw();
  const int screen = DefaultScreen(dpy);
  Handle =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, WhitePixel(dpy, screen));
  XStoreName(dpy, Handle, title.c_str());
  XSizeHints hints{};
  hints.flags = USPosition | USSize;  // where it is put, there it stays
  hints.x = left;
  hints.y = top;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(dpy, Handle, &hints);
  // The Motif hints every window manager here reads: no frame, no title bar.
  const long noDecorations[5] = {2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  XChangeProperty(dpy, Handle, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(noDecorations), 5);
  // Shaped to its own box: xfwm4 draws shadows under plain windows, not under shaped ones,
  // and this one's would fall beside the tree.
  XRectangle box{0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
  XShapeCombineRectangles(dpy, Handle, ShapeBounding, 0, 0, &box, 1, ShapeSet, Unsorted);
  XMapWindow(dpy, Handle);
  XSync(dpy, False);
}

PlainWindow::~PlainWindow() {
  XDestroyWindow(X.Raw(), Handle);
  XSync(X.Raw(), False);
}

}  // namespace Pinorra::X11::Desktops
