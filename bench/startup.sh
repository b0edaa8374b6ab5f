#!/usr/bin/env bash
# From exec to the shaped tree painted on the screen, on a fresh Xvfb (1024 × 768 at 96 DPI)
# each time: the median and range of ten starts, in milliseconds. The watcher looks every
# millisecond, so a figure is late by up to one. Prints "name: value unit" lines.
# Usage: bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
runs=10
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
times=()
for _ in $(seq $runs); do
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  pids=($xvfb)
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")" WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb
  start=$(date +%s%N)
  "$build/Pinorra" 2>/dev/null &
  pinorra=$!
  pids+=($pinorra)
  stood=$("$build/bench/pinorra_start_watch" $pinorra)
  times+=($(((stood - start) / 1000)))
  kill $pinorra $xvfb
  wait $pinorra $xvfb 2>/dev/null || true
  : >"$work/display"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "tree_on_screen_ms: %.1f ms\n", (t[5] + t[6]) / 2000
  printf "tree_on_screen_min_ms: %.1f ms\n", t[1] / 1000
  printf "tree_on_screen_max_ms: %.1f ms\n", t[NR] / 1000
}'
