#!/usr/bin/env bash
# Where the start's time goes: bench/startup.sh's fresh starts, watched through uprobes on the
# program and on Qt and fontconfig, and the median of each phase over them, in milliseconds.
# Needs root and perf; the probes it adds go again at its end. Prints "name: value unit"
# lines, startup.sh's own after the phases.
# Usage: bench/start_phases.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
program=$(readlink -f "$build/Pinorra")
libs=/lib/x86_64-linux-gnu
work=$(mktemp -d)
trap 'perf probe -q -d "pin_*:*" 2>/dev/null || true; rm -rf "$work"' EXIT
perf probe -q -d "pin_*:*" 2>/dev/null || true

# probe NAME FILE SYMBOL: the program's own functions by address (it has no debug
# information), the libraries' by their exported names.
probe() {
  local at=$3
  if [[ $2 == "$program" ]]; then
    at=$(nm "$program" | awk -v s="$3" '$3 == s && ($2 == "T" || $2 == "t") && !at {sub("^0+", "", $1); at = "0x" $1} END {print at}')
  fi
  perf probe -q --no-demangle -x "$2" -a "pin_start:$1=$at"
  perf probe -q --no-demangle -x "$2" -a "pin_start:$1_end=$at%return"
}
probe main "$program" main
probe qapp $libs/libQt6Widgets.so.6 _ZN12QApplicationC1ERiPPci
probe integration $libs/libQt6XcbQpa.so.6 _ZN15QXcbIntegrationC1ERK5QListI7QStringERiPPc
probe connection $libs/libQt6XcbQpa.so.6 _ZN14QXcbConnectionC1EP19QXcbNativeInterfacebjPKc
probe form_load "$program" _ZN7Pinorra5Form19Form_LoadEv
probe do_events "$program" _ZN7Pinorra10QtPlatform8DoEventsEv
probe font_load $libs/libQt6Gui.so.6 _ZN20QFontDatabasePrivate4loadEPK12QFontPrivatei
probe fc_init $libs/libfontconfig.so.1 FcInit
probe timer_main "$program" _ZN7Pinorra5Form115TimerMain_TimerEv
probe tree_body "$program" _ZN7Pinorra12DrawTreeBodyERNS_11TreePainterE
probe shape "$program" _ZN7Pinorra14ShapeX11WindowER7QWidgetRK7QRegion

perf record -q -e sched:sched_process_exec -e "pin_start:*" -a -o "$work/perf.data" -- \
  "$here/startup.sh" "$build" >"$work/startup" 2>/dev/null
perf script -i "$work/perf.data" -F comm,pid,time,event 2>/dev/null >"$work/events"

# Each start's events as times from its exec; the first of each name counts, whichever
# thread it comes from. The libraries' probes fire in every process: only those that ran
# this build's main are its starts.
awk '
  function ms(t) { sub(":", "", t); return t * 1000 }
  $4 == "sched:sched_process_exec:" && $1 == "Pinorra" { start[$2] = ms($3); next }
  ($2 in start) {
    name = $4; sub("^pin_start:", "", name); sub(":$", "", name); sub("__return$", "", name)
    key = $2 SUBSEP name
    if (!(key in seen)) { seen[key] = ms($3) - start[$2]; pids[$2] = 1 }
    # The shape after the tree body is the tree'"'"'s.
    if (name == "shape" && ((($2 SUBSEP "tree_body") in seen)) && !(($2 SUBSEP "tree_shape") in seen))
      seen[$2 SUBSEP "tree_shape"] = ms($3) - start[$2]
  }
  END {
    for (p in pids) {
      if (!((p SUBSEP "main") in seen)) continue
      printf "%s", p
      n = split("main qapp integration connection connection_end qapp_end form_load do_events font_load fc_init fc_init_end font_load_end timer_main tree_body tree_shape", names, " ")
      for (i = 1; i <= n; ++i) printf " %s=%s", names[i], ((p SUBSEP names[i]) in seen) ? seen[p SUBSEP names[i]] : "nan"
      printf "\n"
    }
  }' "$work/events" >"$work/starts"

# median NAME FROM TO: the median over the starts of TO less FROM ("exec" is 0).
median() {
  awk -v from="$2" -v to="$3" '{
      delete v; v["exec"] = 0
      for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      if (v[from] != "nan" && v[to] != "nan") print v[to] - v[from]
    }' "$work/starts" | sort -g |
    awk -v name="$1" '{d[NR] = $1} END {
      if (NR) printf "%s: %.1f ms\n", name, NR % 2 ? d[(NR + 1) / 2] : (d[NR / 2] + d[NR / 2 + 1]) / 2
    }'
}
median phase_exec_to_main_ms exec main
median phase_main_to_qt_ms main qapp
median phase_qt_plugin_ms qapp integration
median phase_xcb_connection_ms connection connection_end
median phase_qt_start_ms qapp qapp_end
median phase_windows_to_splash_ms qapp_end do_events
median phase_splash_events_ms do_events timer_main
median phase_first_text_ms font_load font_load_end
median phase_fontconfig_init_ms fc_init fc_init_end
median phase_first_tick_to_body_ms timer_main tree_body
median phase_tree_body_ms tree_body tree_shape
median phase_exec_to_tree_shape_ms exec tree_shape
cat "$work/startup"
