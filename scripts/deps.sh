#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, with apt-get as root, through sudo
# otherwise; where neither works it names them and stops: scripts/deps.sh [run|test]
#   run   what building and running Pinorra needs, its headless screenshot included
#   test  that and what the tests, the benchmarks and the package's checks need (the default)
set -euo pipefail

RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config          # the toolchain
  qt6-base-dev libxcb1-dev libxcb-shape0-dev # Qt 6 Widgets, the X connection and its shapes
  libxcb-shm0-dev                           # presents through memory shared with the X server
  libx11-dev                                #   and Xlib's I/O-error hook, as the display goes
  qt6-base-private-dev                      # Qt's window-system insides: the Wayland surface
  libwayland-dev libwayland-bin             # Wayland's client library and its protocol compiler
  plasma-wayland-protocols wayland-protocols #   and the protocols the program speaks
  qt6-wayland                               # Qt's Wayland platform, to run natively there
  xvfb                                      # the virtual X server of the headless screenshot
  fonts-liberation                          # a metric-compatible stand-in for Arial
)
TEST_PACKAGES=(
  libgtest-dev                              # the tests
  libxext-dev libxtst-dev                   # the end-to-end tests' X client: shapes, clicks
  x11-utils xdotool wmctrl                  #   and the desktop tests' X tools
  xrestop                                   # the soak test counts the X resources held
  libxdamage-dev                            # bench/steady.sh watches the screen change
  util-linux stress-ng                      # limits, namespaces, other users, a loaded machine
  weston                                    # the native Wayland smoke test
  openbox tint2 icewm                       # desktops the end-to-end tests run on:
  xfwm4 xfce4-panel xfconf dbus-daemon      #   window managers with their panels,
  dbus-x11                                  #   a bus that starts itself where none is named
  kwin-x11 plasma-workspace plasma-desktop  #   KWin with plasmashell, which needs Plasma's
                                            #   desktop to come up,
  awesome fluxbox                           #
  i3-wm cinnamon marco mate-panel lxqt-panel #
  mate-settings-daemon-common               #   marco's mouse settings
  picom xcompmgr                            #   compositors that draw shadows
  xwayland                                  # the Wayland desktops' X server
  mutter gnome-shell pipewire wireplumber libpipewire-0.3-dev # GNOME headless, its screen cast
  kwin-wayland kde-spectacle qtwayland5     # KDE's compositor headless, its screenshots
  sway grim x11-xserver-utils               # sway headless, its screenshots, its X server's
                                            #   door for the tests (xhost)
  desktop-file-utils appstream dpkg-dev     # checking the install and building the package
  lintian man-db git                        # checking the package and its manual page, and
                                            #   building it again from a clone
)

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Pinorra needs these Debian packages, and this user cannot install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
