#!/usr/bin/env bash
# Starts Pinorra on Xvfb (1024 × 768 at 96 DPI), waits until the snow falls, then measures
# 60 s of it from the 25th second: the program's and the X server's CPU (% of one core, from
# /proc), and the program's private memory (USS, from smaps_rollup; and of it what the
# program wrote) and peak RSS.
# STEADY_COMPOSITOR=picom runs `picom --backend xrender` and counts its CPU in the total;
# STEADY_SCALE=2 has Qt scale by two on a screen of twice the pixels a side (2048 × 1536).
# Then, apart so that neither disturbs the CPU figures, 60 s from the tree's showing (snow
# from 21 s on) of the same program built with a log of its animation's ticks, against the X
# server's DAMAGE events on its window: phases_shown_pct is, of the animation's pictures that
# stood for at least 17 ms (a frame at 60 Hz), the share the X server put on the screen while
# they stood. Between the two, the floor: see below.
# Prints "name: value unit" lines. Usage: bench/steady.sh [BUILD_DIR]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
window=60
phase_window=60
snow_after=25  # the snow falls from 21 s on
scale=${STEADY_SCALE:-1}
compositor=${STEADY_COMPOSITOR:-none}

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# -noreset: the second program must not find the server starting over as the first one goes.
Xvfb -displayfd 3 -screen 0 $((1024 * scale))x$((768 * scale))x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pids+=($xvfb)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb

composited=
if [[ $compositor == picom ]]; then
  picom --backend xrender >/dev/null 2>&1 &
  composited=$!
  pids+=($composited)
  sleep 1
fi
QT_SCALE_FACTOR=$scale "$build/Pinorra" 2>/dev/null &
pinorra=$!
pids+=($pinorra)
sleep $snow_after

# CPU time in nanoseconds, summed over the process's threads: /proc's stat counts in clock
# ticks, 100 a second, and over 60 s one tick is 0.017 % of a core, as much as the figures
# move between runs. A thread that ends inside the window takes its time with it; the
# program's threads here (its own, Qt's xcb reader) run throughout.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
ns=1000000000
comp() { if [[ -n $composited ]]; then cpu_ns $composited; else echo 0; fi; }
p0=$(cpu_ns $pinorra); x0=$(cpu_ns $xvfb); c0=$(comp); t0=$(date +%s.%N)
sleep $window
p1=$(cpu_ns $pinorra); x1=$(cpu_ns $xvfb); c1=$(comp); t1=$(date +%s.%N)
rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pinorra/status")
uss_kb=$(awk '/^Private_(Clean|Dirty)/ {n += $2} END {print n}' "/proc/$pinorra/smaps_rollup")
# The clean part counts the libraries' pages while no other program maps them: on a machine
# that runs no other Qt program the figure grows by some 18 MB. The dirty part is the
# program's own, whatever else runs.
dirty_kb=$(awk '/^Private_Dirty/ {print $2}' "/proc/$pinorra/smaps_rollup")
kill $pinorra
wait $pinorra 2>/dev/null || true

# The floor: the pictures of the same 60 s, written down by the program built with a log of
# them, shown again by a client that puts only the pixels that change, once a picture,
# through shared memory (bench/floor_replay.cpp); its CPU and the X server's (and picom's)
# from its second second on. STEADY_FLOOR=0 leaves it out.
f=0 fx=0 fc=0 fs=1
if [[ ${STEADY_FLOOR:-1} == 1 ]]; then
  QT_SCALE_FACTOR=$scale "$build/bench/pinorra_picture_log" "$work/pictures" $snow_after \
    2>/dev/null &
  recorder=$!
  pids+=($recorder)
  sleep $((snow_after + window))
  kill $recorder
  wait $recorder 2>/dev/null || true
  "$build/bench/pinorra_floor_replay" "$work/pictures" "$scale" $((window + 3)) &
  floor=$!
  pids+=($floor)
  sleep 1
  f0=$(cpu_ns $floor); fx0=$(cpu_ns $xvfb); fc0=$(comp); ft0=$(date +%s.%N)
  sleep $window
  f1=$(cpu_ns $floor); fx1=$(cpu_ns $xvfb); fc1=$(comp); ft1=$(date +%s.%N)
  wait $floor
  f=$((f1 - f0)) fx=$((fx1 - fx0)) fc=$((fc1 - fc0)) fs=$(awk -v a="$ft0" -v b="$ft1" 'BEGIN {print b - a}')
fi

awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v c=$((c1 - c0)) -v ns="$ns" -v t0="$t0" -v t1="$t1" \
  -v rss="$rss_kb" -v uss="$uss_kb" -v dirty="$dirty_kb" -v f=$f -v fx=$fx -v fc=$fc -v fs="$fs" \
  -v floor="${STEADY_FLOOR:-1}" 'BEGIN {
  s = t1 - t0
  printf "steady_cpu_pct: %.3f %%\n", 100 * p / ns / s
  printf "xserver_cpu_pct: %.3f %%\n", 100 * x / ns / s
  printf "compositor_cpu_pct: %.3f %%\n", 100 * c / ns / s
  total = 100 * (p + x + c) / ns / s
  printf "steady_total_cpu_pct: %.3f %%\n", total
  printf "private_mb: %.2f MB\n", uss / 1024
  printf "private_dirty_mb: %.2f MB\n", dirty / 1024
  printf "peak_rss_mb: %.1f MB\n", rss / 1024
  if (floor != 1) exit
  printf "floor_cpu_pct: %.3f %%\n", 100 * f / ns / fs
  printf "floor_xserver_cpu_pct: %.3f %%\n", 100 * fx / ns / fs
  printf "floor_compositor_cpu_pct: %.3f %%\n", 100 * fc / ns / fs
  floorTotal = 100 * (f + fx + fc) / ns / fs
  printf "floor_total_cpu_pct: %.3f %%\n", floorTotal
  printf "steady_to_floor_ratio: %.2f x\n", (floorTotal > 0 ? total / floorTotal : 0)
}'

# STEADY_PHASES=0 leaves the phases out, where only the costs are wanted.
[[ ${STEADY_PHASES:-1} == 1 ]] || exit 0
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
