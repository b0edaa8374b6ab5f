#!/usr/bin/env bash
# Starts Pinorra on Xvfb, waits until the snow falls, then measures 30 s of it: the
# program's and the X server's CPU (% of one core, from /proc) and the program's peak RSS.
# Then, apart so that neither disturbs the CPU figures, 60 s from the tree's showing (snow
# from 21 s on) of the same program built with a log of its animation's ticks, against the X
# server's DAMAGE events on its window: phases_shown_pct is, of the animation's pictures that
# stood for at least 17 ms (a frame at 60 Hz), the share the X server put on the screen while
# they stood.
# Prints "name: value unit" lines. Usage: bench/steady.sh [BUILD_DIR]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
window=30
phase_window=60
snow_after=23  # the snow falls from 21 s on

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# -noreset: the second program must not find the server starting over as the first one goes.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pids+=($xvfb)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb

"$build/Pinorra" 2>/dev/null &
pinorra=$!
pids+=($pinorra)
sleep $snow_after

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
p0=$(ticks $pinorra); x0=$(ticks $xvfb); t0=$(date +%s.%N)
sleep $window
p1=$(ticks $pinorra); x1=$(ticks $xvfb); t1=$(date +%s.%N)
rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pinorra/status")
kill $pinorra
wait $pinorra 2>/dev/null || true

awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v rss="$rss_kb" 'BEGIN {
  s = t1 - t0
  printf "steady_cpu_pct: %.3f %%\n", 100 * p / hz / s
  printf "xserver_cpu_pct: %.3f %%\n", 100 * x / hz / s
  printf "steady_total_cpu_pct: %.3f %%\n", 100 * (p + x) / hz / s
  printf "peak_rss_mb: %.1f MB\n", rss / 1024
}'

"$build/bench/pinorra_phase_log" "$work/phases" 2>/dev/null &
logged=$!
pids+=($logged)
"$build/bench/pinorra_damage_log" $logged "$work/damage" &
watcher=$!
pids+=($watcher)
for _ in $(seq 1500); do [[ -s "$work/damage" ]] && break; sleep 0.02; done
[[ -s "$work/damage" ]] || { echo "steady.sh: the DAMAGE watch did not start" >&2; exit 1; }
sleep $phase_window
kill $logged
wait $logged 2>/dev/null || true
kill $watcher 2>/dev/null || true

# Both logs count on the monotonic clock; the X server's timestamps are milliseconds on a
# clock of its own, set against the monotonic one by the event that arrived soonest. A
# picture stands from the end of the tick that drew it to the start of the next one. It is
# shown when the server changed the window after the tick's last change: after its end
# where changes still waited then (a stamp in the millisecond of the end counts, as the
# stamps are whole milliseconds), or since its start where a present inside it had taken
# them all.
awk '
  FNR == NR {
    start[NR] = $1 / 1e6; end[NR] = $2 / 1e6; phases = NR
    after[NR] = $4 == "0" ? start[NR] : end[NR] - 1
    next
  }
  $1 == "watching" { from = $2 / 1e6; next }
  {
    server[++events] = $1
    late = $2 / 1e6 - $1
    if (events == 1 || late < offset) offset = late
  }
  END {
    d = 1
    for (k = 1; k < phases; ++k) {
      if (end[k] < from || start[k + 1] - end[k] < 17) continue
      ++stood
      while (d <= events && server[d] + offset < after[k]) ++d
      if (d <= events && server[d] + offset < start[k + 1]) ++shown
    }
    printf "phases_stood: %d phases\n", stood
    printf "phases_shown_pct: %.1f %%\n", stood ? 100 * shown / stood : 0
  }' "$work/phases" "$work/damage"
