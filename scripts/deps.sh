#!/usr/bin/env bash
# Installs the Debian 12 packages Pinorra needs to build, run and test, when any are missing:
# with apt-get as root, through sudo otherwise; where neither works it names them and stops.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config          # the toolchain
  qt6-base-dev libxcb1-dev libxcb-shape0-dev # Qt 6 Widgets, the X connection and its shapes
  libxcb-shm0-dev                           # presents through memory shared with the X server
  libwayland-dev plasma-wayland-protocols   # on KWin: KDE's protocol to place the window
                                            #   off the task lists, on its Wayland surface
  libgtest-dev                              # the tests
  qt6-base-private-dev                      # Qt's window-system insides: the Wayland surface on
                                            #   KWin, and a test resizes the offscreen screens
  xvfb libx11-dev libxext-dev libxtst-dev   # end-to-end tests and the headless run
  xrestop                                   # the soak test counts the X resources held
  libxdamage-dev                            # bench/steady.sh watches the screen change
  weston qt6-wayland                        # the native Wayland smoke test
  openbox tint2 icewm                       # desktops the end-to-end tests run on:
  xfwm4 xfce4-panel xfconf dbus-daemon      #   window managers with their panels,
  picom xcompmgr                            #   compositors that draw shadows
  xwayland                                  # the Wayland desktops' X server
  mutter gnome-shell pipewire wireplumber libpipewire-0.3-dev # GNOME headless, its screen cast
  kwin-wayland kde-spectacle qtwayland5     # KDE's compositor headless, its screenshots
  fonts-liberation                          # a metric-compatible stand-in for Arial
  desktop-file-utils appstream dpkg-dev     # checking the install and building the package
  lintian man-db                            # checking the package and its manual page
)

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
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
