#!/usr/bin/env bash
# Whether two builds show the same splash: each starts on a fresh Xvfb (1024 × 768 at 96 DPI)
# under gdb, which stops it once the main window's Form_Load has run, when the splash stands
# drawn and the main window is not yet shown; the screens are then compared byte for byte, RUNS
# times (3 unless told). Needs gdb. Prints "name: value unit" lines.
# Usage: bench/splash_same.sh BUILD_DIR OTHER_BUILD_DIR
set -euo pipefail
first=$1
second=$2
runs=${RUNS:-3}
grab=$first/bench/pinorra_screen_grab
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# shot BUILD FILE: the screen as BUILD's program shows its splash.
shot() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  local xvfb=$!
  pids=($xvfb)
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  DISPLAY=":$(head -n1 "$work/display")" WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb \
    gdb -q -batch -ex 'set breakpoint pending on' -ex 'break Pinorra::Form1::Form_Load' \
    -ex run -ex finish -ex "shell '$grab' >'$2'" -ex kill "$1/Pinorra" >/dev/null 2>&1 </dev/null
  kill $xvfb
  wait $xvfb 2>/dev/null || true
  : >"$work/display"
}

# Bytes of the screen's pixels: after the header's three lines.
pixels() { tail -n +4 "$1"; }
for run in $(seq "$runs"); do
  shot "$first" "$work/first.$run.ppm"
  shot "$second" "$work/second.$run.ppm"
  # The splash on the bare server's black, and the bytes where the two screens differ.
  lit=$(pixels "$work/first.$run.ppm" | tr -d '\0' | wc -c)
  differ=$(cmp -l <(pixels "$work/first.$run.ppm") <(pixels "$work/second.$run.ppm") | wc -l)
  echo "splash_lit_bytes_$run: $lit bytes"
  echo "splash_differing_bytes_$run: $differ bytes"
done
