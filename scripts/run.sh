#!/usr/bin/env bash
# Sets up what running Pinorra needs, builds the program and runs it on this desktop. With no
# desktop (neither DISPLAY nor WAYLAND_DISPLAY), it runs on a virtual X server for some
# seconds and saves a screenshot. Arguments go to CMake: scripts/run.sh [CMAKE_ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/deps.sh" run
# A first configure leaves the tests out, which need packages the program does not; a
# build folder the tests were built in keeps them.
tests=()
[[ -f "$build/CMakeCache.txt" ]] || tests=(-DPINORRA_TESTS=OFF)
cmake -S "$root" -B "$build" -G Ninja "${tests[@]}" "$@"
cmake --build "$build" --target Pinorra pinorra_headless_demo
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/Pinorra"
fi
shot=${PINORRA_SCREENSHOT:-"$build/pinorra-screenshot.png"}
exec "$build/pinorra_headless_demo" "$build/Pinorra" "$shot" "${PINORRA_DEMO_SECONDS:-25}"
