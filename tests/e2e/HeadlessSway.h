#pragma once

// sway headless (wlroots' headless backend, its pixman renderer) on outputs of 1920 × 1080
// logical pixels side by side (HEADLESS-1 on the left), scaled as asked, with XWayland; or,
// for outputs that come and go, sway on its Wayland backend, its outputs windows on a
// headless sway of the test's own. sway refuses to run as root: where the test is root, the
// compositors and the programs started on them run as an unprivileged user of the tests'
// own. The screen is read with grim, clicks go through the virtual-pointer protocol, and the
// windows a task bar would list come from the foreign-toplevel protocol.

#include <sys/types.h>
#include <memory>
#include <vector>

#include "WaylandDesktop.h"

namespace Pinorra::Wayland {

class HeadlessSway : public Desktop {
 public:
  static constexpr int Width = 1920, Height = 1080;  // the output in logical pixels

  // scale: the outputs', each mode as many times the logical size.
  explicit HeadlessSway(int scale = 1, int outputs = 1);
  // An output of each scale, the first on the left. Unpluggable, the outputs are windows
  // (WL-1, WL-2) that sway shows on a headless sway of the test's own, which takes one away
  // as a screen is unplugged: the headless backend can take none away.
  explicit HeadlessSway(const std::vector<int>& scales, bool unpluggable = false);
  ~HeadlessSway() override;

  // All the outputs side by side.
  QImage Screenshot() override;
  // The name of the nth output, from 1: HEADLESS-1, or WL-1 where outputs can be unplugged.
  std::string OutputName(int n) const;
  // One output: HEADLESS-1, HEADLESS-2.
  QImage ScreenshotOf(const std::string& output);
  // Takes an unpluggable output away, as a screen unplugged; whether it went. The pointer
  // then moves over the outputs that remain.
  bool Unplug(const std::string& output);
  // Plugs a new output in, named as sway names it (WL-3), where outputs can be unplugged;
  // whether it came.
  bool PlugIn();
  // Gives the output the focus, as a user's key binding does: sway puts there what names
  // no output of its own.
  bool Focus(const std::string& output);
  // One of swaymsg's commands (output HEADLESS-2 scale 2); whether sway took it.
  bool Command(const std::vector<std::string>& words);
  bool CanClick() const override;
  void MovePointer(int x, int y) override;
  void Click(int x, int y) override;
  // The titles of the toplevels sway offers a task bar.
  std::optional<std::vector<std::string>> ListedWindows() override;
  std::unique_ptr<X11::Process> Run(const std::string& path,
                                    const std::map<std::string, std::string>& environment,
                                    const std::string& stderrFile,
                                    const std::vector<std::string>& arguments = {}) override;

 private:
  struct Client;  // our Wayland connection: the virtual pointer and the toplevel list
  // Brings the compositor up; why it could not, else "".
  std::string Begin(const std::vector<int>& scales, bool unpluggable);
  // Brings up the headless sway that shows the outputs; why it could not, else "".
  std::string BeginHost();
  // Where the test runs as root, the user the desktop runs as, made if missing; the
  // test's own user otherwise.
  std::string TakeUser();

  uid_t User = 0;
  gid_t Group = 0;
  bool Drop = false;  // the desktop's programs run as User, not as the test
  int Outputs = 1;
  std::string Control;  // sway's IPC socket
  std::string OutputPrefix = "HEADLESS-";
  std::string HostDisplay, HostControl;  // the host's Wayland and IPC sockets, if any
  std::unique_ptr<X11::Process> Host;
  std::unique_ptr<X11::Process> Compositor;
  std::unique_ptr<Client> Wayland;
};

}  // namespace Pinorra::Wayland
