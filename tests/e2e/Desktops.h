#pragma once

// The desktops of Debian that people run Pinorra on, each on a virtual screen of its own:
// window managers with their panels, and compositors that draw shadows. Each is started as
// its programs are in a session, in a home of its own, and waited for until it manages
// windows or composites the screen.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "X11Session.h"

namespace Pinorra::X11::Desktops {

// What a program of a desktop is waited for before the next one starts.
enum class Until {
  BusListens,      // a D-Bus session bus: its socket is there
  Ends,            // a setting made before the desktop starts: it ended with status 0
  ManagesWindows,  // a window manager: it names itself on the root window
  PanelStands,     // a panel: a dock window is among the managed ones
  Composites,      // a compositor: it holds the screen's compositing selection
  // A window manager that sets a wallpaper of its own as it starts (awesome): it manages
  // windows, and the root names a wallpaper.
  SetsWallpaper,
  // Cinnamon: its shell, which draws the background and the panel inside the window manager,
  // says on the session bus that it has started; the screen is black until then.
  CinnamonRuns,
};

struct Step {
  std::vector<std::string> Command;  // the program and its arguments, found on PATH
  Until Ready;
};

struct Desktop {
  std::string Name;
  std::vector<Step> Steps;
  bool ManagesWindows = false;
  // Files its home holds before it starts, by their path in the home.
  std::map<std::string, std::string> Files;
  // Whether it paints a background of its own over the white root (plasmashell's desktop)
  // or decorates the test's own windows (marco's shadows): then the screen beside Pinorra's
  // windows is compared with the screen as it was before them.
  bool OwnBackground = false;
  // Whether it has an Alt+Tab window switcher.
  bool Switcher = true;
  // Whether it paints a wallpaper over the white root, some while after it stands
  // (plasmashell): the screen before Pinorra is taken once the wallpaper is there.
  bool PaintsWallpaper = false;
  // Whether it keeps the skip-pager state: a window manager with no pager (awesome) drops it.
  bool Pager = true;
};

inline void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << desktop.Name;
}

// Openbox with tint2, xfwm4 with xfce4-panel, IceWM, picom with shadows (alone, and under
// Openbox with the README's rule), xcompmgr with client-side shadows.
const std::vector<Desktop>& All();
// KWin with plasmashell, awesome and fluxbox (each with the rules the README gives), Openbox
// with lxqt-panel, i3, MATE (marco with its compositor, and mate-panel) and Cinnamon.
const std::vector<Desktop>& More();
// The one of either list by that name; throws for a name that is in neither.
const Desktop& Named(const std::string& name);
// The first of its programs that is not installed; empty when all are.
std::string Missing(const Desktop& desktop);

// Changes a property of the root window four times a second, as long as it lives. Openbox
// under picom now and then goes to sleep with requests it has already read (a map, a key)
// and takes them only when its next event comes in; a live session sends it events all the
// time (a panel's clock, the pointer), and this stands in for them.
class RootHeartbeat {
 public:
  explicit RootHeartbeat(const std::string& display);
  ~RootHeartbeat();
  RootHeartbeat(const RootHeartbeat&) = delete;
  RootHeartbeat& operator=(const RootHeartbeat&) = delete;

 private:
  std::atomic<bool> Ending{false};
  std::thread Beating;
};

class RunningDesktop {
 public:
  RunningDesktop(const VirtualScreen& screen, const Desktop& desktop);
  ~RunningDesktop();
  RunningDesktop(const RunningDesktop&) = delete;
  RunningDesktop& operator=(const RunningDesktop&) = delete;
  // Whether every program came up within its time; the first one that did not is named.
  bool Started() const { return FailureText.empty(); }
  const std::string& Failure() const { return FailureText; }
  // What the desktop's programs said on standard error.
  std::string Said() const;

 private:
  bool WaitUntil(Until ready, Connection& x);
  bool CinnamonRunning() const;

  std::string Folder;
  std::map<std::string, std::string> Environment;
  std::vector<std::unique_ptr<Process>> Programs;
  std::vector<std::string> Logs;
  std::string FailureText;
  std::optional<RootHeartbeat> Heartbeat;
};

// The desktop's background, white: as the root window's own and as the pixmap that
// compositors paint behind the windows. Set as wallpaper setters set theirs: the pixmap
// outlives the connection that made it, and a setter that comes later (awesome's, at its
// start) frees it by killing that connection, not the test's.
void PaintRootWhite(Connection& x);

// Compares the screen around the windows with what it should show: inside each window's
// shape its own pixels (the first window of the list on top), and elsewhere within margin
// pixels of their boxes the white desktop, unshaded. Waits up to limit for a moment when
// the windows hold still around a screenshot; says what differed then, nothing when all
// agreed.
// With a backdrop, the desktop beside the windows must show its screenshot instead of white,
// but for the rings where the desktop's own shadows of the test's windows fall.
struct Backdrop {
  std::vector<std::uint32_t> Screen;  // as wide as the screen
  // A compositor's shadow of a window changes with the focus (muffin's, marco's), later than
  // the focus on a loaded machine: within Reach pixels outside these it is not compared.
  std::vector<Rectangle> ShadowCasters;
  int Reach = 0;

  bool InShadowOfACaster(int x, int y) const;
};
std::string ScreenDiffers(const VirtualScreen& screen, Connection& x,
                          const std::vector<WindowInfo>& topFirst, int margin,
                          std::chrono::milliseconds limit = std::chrono::seconds(15),
                          const Backdrop* backdrop = nullptr);

// The window that has the keyboard focus, as the window manager says; 0 when none.
unsigned long ActiveWindow(Connection& x);
// Asks the window manager to give the window the focus, as a pager would.
void Activate(Connection& x, unsigned long window);
// Alt+Tab, pressed and let go, as a person switching windows does: Alt held until the
// switcher shows, and pressed again when none showed within three seconds.
void PressAltTab(Connection& x);

// The screen once it has held still for a second (a desktop's background fades in) with the
// middle of each white window showing, within twenty seconds; as it is then when it never
// does. A starved compositor holds a black screen still for seconds before its first frame.
std::vector<std::uint32_t> StillScreen(const VirtualScreen& screen,
                                       const std::vector<Rectangle>& whiteWindows = {});
// Returns once the middle row of the screen shows a wallpaper's image, 30 s at most.
void WaitForWallpaper(const VirtualScreen& screen);

// Whether the window stands on the screen: it is mapped, and every window it lies in up to
// the root, and its window manager does not call it iconic (compositing managers such as
// muffin keep windows on other workspaces mapped, and say so).
bool Shown(Connection& x, unsigned long window);

// Switches to the workspace, as a pager does, and waits until the window manager says it
// did; false when it has fewer workspaces or did not switch.
bool SwitchToWorkspace(Connection& x, unsigned long workspace);

// Whether a click at the point of the screen reaches the window (the root window too,
// where no window manager holds its clicks), within a few seconds.
bool ClickReaches(Connection& x, unsigned long window, int atX, int atY);

// A plain white window of the test's own, without a frame: something for the window
// switcher to go to, and for clicks beside the tree to reach.
class PlainWindow {
 public:
  PlainWindow(Connection& x, const std::string& title, int left, int top, int width, int height);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  unsigned long Id() const { return Handle; }
  // Where it was put; the managers the tests run leave it there.
  const Rectangle& Box() const { return Placed; }

 private:
  Connection& X;
  unsigned long Handle = 0;
  Rectangle Placed;
};

}  // namespace Pinorra::X11::Desktops
