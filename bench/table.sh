#!/usr/bin/env bash
# Every figure of the steady scene and the start in one table: bench/steady.sh plain (with
# the floor and the phases), under picom and at Qt's scale of two, taken in turn RUNS times
# (5 unless told), and bench/startup.sh once; the median of each figure over the runs, and
# the growth at twice the pixels (the scale-two total over the plain one). Takes some
# eight minutes a run. Prints "name: value unit" lines.
# Usage: bench/table.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq "$runs"); do
  "$here/steady.sh" "$build" >"$work/plain.$run"
  STEADY_COMPOSITOR=picom STEADY_FLOOR=0 STEADY_PHASES=0 "$here/steady.sh" "$build" \
    >"$work/picom.$run"
  STEADY_SCALE=2 STEADY_FLOOR=0 STEADY_PHASES=0 "$here/steady.sh" "$build" >"$work/scale2.$run"
done
# The median of one figure over the runs of one configuration.
median() {
  awk -v name="$2:" '$1 == name {print $2}' "$work/$1".* | sort -g |
    awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
for figure in steady_cpu_pct xserver_cpu_pct steady_total_cpu_pct floor_total_cpu_pct \
  steady_to_floor_ratio private_mb private_dirty_mb peak_rss_mb phases_shown_pct; do
  unit=$(awk -v name="$figure:" '$1 == name {print $3; exit}' "$work/plain.1")
  echo "$figure: $(median plain $figure) $unit"
done
echo "picom_total_cpu_pct: $(median picom steady_total_cpu_pct) %"
echo "picom_compositor_cpu_pct: $(median picom compositor_cpu_pct) %"
echo "scale2_total_cpu_pct: $(median scale2 steady_total_cpu_pct) %"
awk -v a="$(median scale2 steady_total_cpu_pct)" -v b="$(median plain steady_total_cpu_pct)" \
  'BEGIN {printf "scale2_growth: %.2f x\n", (b > 0 ? a / b : 0)}' </dev/null
"$here/startup.sh" "$build"
