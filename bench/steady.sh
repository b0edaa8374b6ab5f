#!/usr/bin/env bash
# Starts Pinorra on Xvfb, waits until the snow falls, then measures 30 s of it: the
# program's and the X server's CPU (% of one core, from /proc) and the program's peak RSS.
# Prints "name: value unit" lines. Usage: bench/steady.sh [BUILD_DIR]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
window=30

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
pinorra=  # the trap may run before the program starts: under set -u it must find it set
trap 'kill $pinorra $xvfb 2>/dev/null || true; rm -f "$fd_file"' EXIT
for _ in $(seq 100); do [[ -s "$fd_file" ]] && break; sleep 0.05; done
display=":$(head -n1 "$fd_file")"

DISPLAY=$display WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb "$build/Pinorra" 2>/dev/null &
pinorra=$!
sleep 23  # snow from 21 s on

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
p0=$(ticks $pinorra); x0=$(ticks $xvfb); t0=$(date +%s.%N)
sleep $window
p1=$(ticks $pinorra); x1=$(ticks $xvfb); t1=$(date +%s.%N)
rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pinorra/status")

awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v rss="$rss_kb" 'BEGIN {
  s = t1 - t0
  printf "steady_cpu_pct: %.3f %%\n", 100 * p / hz / s
  printf "xserver_cpu_pct: %.3f %%\n", 100 * x / hz / s
  printf "steady_total_cpu_pct: %.3f %%\n", 100 * (p + x) / hz / s
  printf "peak_rss_mb: %.1f MB\n", rss / 1024
}'
