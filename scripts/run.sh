#!/usr/bin/env bash
# Sets everything up and runs Pinorra on this desktop. With no desktop (neither DISPLAY
# nor WAYLAND_DISPLAY), it runs on a virtual X server for some seconds and saves a
# screenshot. Arguments go to CMake: scripts/run.sh [CMAKE_ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build" "$@"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/build/Pinorra"
fi
shot=${PINORRA_SCREENSHOT:-"$root/build/pinorra-screenshot.png"}
exec "$root/build/tests/pinorra_headless_demo" "$root/build/Pinorra" "$shot" \
  "${PINORRA_DEMO_SECONDS:-25}"
