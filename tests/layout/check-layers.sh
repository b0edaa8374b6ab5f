#!/usr/bin/env bash
# The layers' include rules, read off the sources: every folder includes only the folders
# beneath it, and only the Qt backend includes Qt, xcb, Xlib or Wayland. Inside the backend
# the application at its top sees its rooms, and no room sees the top; the X and Wayland
# rooms see neither each other nor the rest. check-layers.sh SRC_DIR
set -euo pipefail
src=$1
status=0

# folder: the project folders its files may include, besides itself
declare -A may=(
  [raster]=""
  [platform]="raster"
  [platform/qt]="platform/qt/x11 platform/qt/wayland platform/qt/onecopy platform/qt/start platform raster"
  [platform/qt/x11]="platform raster"
  [platform/qt/wayland]="platform raster"
  [platform/qt/onecopy]="platform/qt/start platform/qt/x11 platform raster"
  [platform/qt/start]="platform/qt/wayland platform raster"
  [platform/fake]="platform raster"
  [tree]="raster"
  [anim]="tree platform raster"
  [shell]="tree platform raster"
  [app]="shell anim tree platform raster"
)

folder_of() {
  local file=${1#"$src"/}
  case $file in
    platform/qt/*/*) echo "${file%/*}" ;;
    platform/qt/*) echo platform/qt ;;
    platform/fake/*) echo platform/fake ;;
    */*) echo "${file%%/*}" ;;
  esac
}

while IFS= read -r file; do
  folder=$(folder_of "$file")
  [[ -n ${may[$folder]+set} ]] || { echo "$file: in no known layer" >&2; status=1; continue; }
  allowed=" $folder ${may[$folder]} "
  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \<(Q[A-Za-z]*|qpa/|xcb/|X11/|wayland-) && $folder != platform/qt* ]]; then
      echo "$file: includes ${line#\#include } outside the Qt backend" >&2
      status=1
    fi
    [[ $line =~ ^#include\ \"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included == */* ]] || continue  # a file of its own folder
    target=${included%/*}
    # The executables' main starts the program on the Qt platform: the one way up.
    [[ $file == "$src/app/main.cpp" && $target == platform/qt* ]] && continue
    if [[ $allowed != *" $target "* ]]; then
      echo "$file: includes $included, which $folder may not see" >&2
      status=1
    fi
  done < <(grep -E '^#include' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' -o -name '*.in' | sort)

[[ $status -eq 0 ]] && echo "every include runs one way"
exit $status
