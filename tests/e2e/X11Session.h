#pragma once

// What the end-to-end tests and the screenshot tool need of a real X server: a virtual
// screen (Xvfb), the program started as a user starts it, its windows as the server sees
// them, clicks synthesised through XTest, and the screen read back.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace Pinorra::X11 {

// Xvfb on a free display number, or on the one given; gone with the object. Its framebuffer
// lies in a file, so that a screenshot reads what a monitor would show.
class VirtualScreen {
 public:
  explicit VirtualScreen(int width = 1280, int height = 1024, int dpi = 96, int display = -1);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  const std::string& Name() const { return DisplayName; }
  // A runtime folder of this screen's own (0700), for the programs started on it: what one
  // test's programs keep there (their single-instance lock) never meets another test's.
  std::string RuntimeFolder() const { return FramebufferFolder + "/runtime"; }
  pid_t Pid() const { return ServerPid; }
  void Stop();
  // The screen as 0xFFRRGGBB pixels, row by row, from the framebuffer itself. Reading the
  // root window back (GetImage) is not the same: on Xvfb it returned black for a window
  // mapped wholly inside another window of the same client while the screen showed it.
  std::vector<std::uint32_t> Screenshot(int& width, int& height) const;
  // The framebuffer's file, an XWD dump that the server keeps up to date in place.
  std::string FramebufferFile() const { return FramebufferFolder + "/Xvfb_screen0"; }

 private:
  pid_t ServerPid = -1;
  std::string DisplayName;
  std::string FramebufferFolder;
};

// A program started with a set environment; killed with the object if still running, and
// with it whatever it started that still runs.
class Process {
 public:
  Process(const std::string& path, const std::map<std::string, std::string>& environment,
          const std::string& stderrFile = "", const std::vector<std::string>& arguments = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t Pid() const { return ChildPid; }
  // The exit status, or none while it still runs after the wait; a death by signal
  // counts as 128 + the signal.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  bool Running();
  void Signal(int signal);
  // How it stands: "runs", "ended with 0", "killed by signal 9".
  std::string State();
  // What it wrote on its standard error so far, when that went to a file.
  std::string Said() const;

 private:
  pid_t ChildPid = -1;
  std::optional<int> ExitStatus;
  std::string StderrFile;
  std::string Mark;
};

struct WindowInfo {
  unsigned long Id = 0;
  std::string Title;
  int X = 0, Y = 0, Width = 0, Height = 0;  // on the screen
  bool Viewable = false;
};

struct Rectangle {
  int X, Y, Width, Height;
};

class Connection {
 public:
  // A server that asks for a cookie (XWayland's) is given the one in the xauthority file.
  explicit Connection(const std::string& display, const std::string& xauthority = "");
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* Raw() const { return Dpy; }
  unsigned long Root() const;

  // The top-level windows of a process, by the _NET_WM_PID it set, inside a window
  // manager's frames too; placed on the screen.
  std::vector<WindowInfo> WindowsOf(pid_t pid);
  std::vector<WindowInfo> ViewableWindowsOf(pid_t pid);
  // Waits until the process shows a viewable window with that many of them.
  std::vector<WindowInfo> WaitForViewable(pid_t pid, std::size_t count,
                                          std::chrono::milliseconds timeout);
  // The window's bounding shape in its own coordinates; none when it is not shaped.
  std::optional<std::vector<Rectangle>> Shape(unsigned long window);
  // A property's 32-bit items (atoms, windows, cardinals); empty when it has none.
  std::vector<unsigned long> Property(unsigned long window, const std::string& name);
  std::string AtomName(unsigned long atom);
  std::vector<std::string> NetWmState(unsigned long window);
  void MovePointer(int x, int y);
  void Click(int x, int y);
  // Clicks, and waits until the press has reached the root window: nothing at that point
  // took it. Only where no other client (a window manager) listens to the root's presses.
  bool ClickReachesRoot(int x, int y, std::chrono::milliseconds timeout);
  // One window's own pixels as the server returns them (GetImage), 0xFFRRGGBB.
  std::vector<std::uint32_t> WindowPixels(unsigned long window, int width, int height);
  // The X resource a desktop sets for its DPI (Xft.dpi), as xrdb would.
  void SetXftDpi(int dpi);

 private:
  Display* Dpy = nullptr;
};

bool SavePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
             int height);

}  // namespace Pinorra::X11
