#!/usr/bin/env bash
# The run command's set-up, on a machine where dpkg knows no package: what it asks apt for
# holds no desktop, compositor, panel, checker or test library, and is enough to build the
# program and its headless screenshot: every package owning a file that their build read
# (headers, libraries, tools) or that the screenshot runs lies among what it asks for and
# their dependencies. check-run-setup.sh SOURCE_DIR BUILD_DIR (a build of the program)
set -euo pipefail
root=$1
build=$2
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

# dpkg knows nothing, apt writes down what it is asked, sudo just runs the command.
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/apt.log"\n' "$fake" >"$fake/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
chmod +x "$fake/dpkg-query" "$fake/apt-get" "$fake/sudo"
PATH="$fake:$PATH" bash "$root/scripts/deps.sh" run >/dev/null
[[ $(sed -n 1p "$fake/apt.log") == "update -qq" ]] || { echo "apt-get update did not come first" >&2; exit 1; }
install=$(sed -n 2p "$fake/apt.log")
[[ "$install" == "install -y -qq --no-install-recommends "* && $(wc -l <"$fake/apt.log") -eq 2 ]] ||
  { echo "unexpected apt-get calls:" >&2; cat "$fake/apt.log" >&2; exit 1; }
asked=$(tr ' ' '\n' <<<"${install#install -y -qq --no-install-recommends }" | sort -u)

# The test stack: desktops, compositors, panels, their tools, test libraries and checkers.
unwanted="gnome-shell mutter kwin-wayland kwin-x11 plasma-workspace weston sway openbox icewm
  xfwm4 xfce4-panel tint2 awesome fluxbox i3-wm cinnamon marco mate-panel lxqt-panel picom
  xcompmgr xwayland pipewire wireplumber kde-spectacle grim xdotool wmctrl x11-utils xrestop
  stress-ng libgtest-dev googletest libxtst-dev libxdamage-dev lintian desktop-file-utils
  appstream man-db"
for package in $unwanted; do
  grep -qx "$package" <<<"$asked" && { echo "the run command asks for $package" >&2; exit 1; }
done

# What those packages bring: the closure of their dependencies (virtual names included).
closure=$(apt-cache depends --recurse --important $asked 2>/dev/null | grep -v '^ ' | tr -d '<>' |
  sort -u)

# What the program's and the screenshot's build read: the headers of their objects, the
# libraries they link, the tools that made them; and the server the screenshot starts.
objects=$(cd "$build" && ls -d CMakeFiles/{pinorra_raster,pinorra_platform,pinorra_tree,pinorra_anim,pinorra_shell,pinorra_app,pinorra_qt,Pinorra,pinorra_headless_demo}.dir)
files=$(cd "$build" && for dir in $objects; do
  find "$dir" -name '*.o' -exec ninja -t deps {} +
done | grep -oE '^ +/usr/[^ ]+' | tr -d ' ')
links=$(cd "$build" && ninja -t commands Pinorra pinorra_headless_demo | tr ' ' '\n' |
  grep -E '^/usr/.+\.so')
tools=$(grep -E '^(CMAKE_CXX_COMPILER|CMAKE_MAKE_PROGRAM|CMAKE_COMMAND|PKG_CONFIG_EXECUTABLE|WAYLAND_SCANNER):' \
  "$build/CMakeCache.txt" | cut -d= -f2)
tools="$tools $(command -v Xvfb) /usr/lib/qt6/libexec/rcc"
paths=$(for path in $(printf '%s\n' $files $links $tools | sort -u); do readlink -f "$path"; done |
  sort -u)
# One question to dpkg for all of them; merged /usr: dpkg may know a library under /lib.
owned=$(xargs dpkg -S <<<"$paths" 2>/dev/null || true)
unowned=$(comm -23 <(echo "$paths") <(sed 's/^.*: //' <<<"$owned" | sort -u))
if [[ -n "$unowned" ]]; then
  owned+=$'\n'$(sed 's|^/usr||' <<<"$unowned" | xargs dpkg -S 2>/dev/null || true)
  unowned=$(comm -23 <(sed 's|^/usr||' <<<"$unowned" | sort -u) <(sed 's/^.*: //' <<<"$owned" | sort -u))
fi
[[ -z "$unowned" ]] || { echo "the build reads files of no package:" $(head -5 <<<"$unowned") >&2; exit 1; }
owners=$(grep -v '^$' <<<"$owned" | sed 's/: .*//' | tr ',' '\n' | sed 's/:.*//; s/ //g' | sort -u)
lacking=()
for package in $owners; do
  grep -qx "$package" <<<"$closure" || lacking+=("$package")
done
[[ ${#lacking[@]} -eq 0 ]] ||
  { echo "the build reads files of packages the run command does not bring: ${lacking[*]}" >&2; exit 1; }
echo "the run command asks for $(wc -l <<<"$asked") packages, which bring the $(wc -l <<<"$owners") the build reads"
