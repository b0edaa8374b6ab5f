#!/usr/bin/env bash
# Installs the build into a scratch prefix, validates what a desktop reads, and builds the
# Debian package: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
id=example.pinorra.Pinorra
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/Pinorra bin/PinorraWin98_ME_2000 share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/pinorra/$id.desktop share/man/man6/Pinorra.6.gz share/man/man6/PinorraWin98_ME_2000.6.gz \
  share/doc/pinorra/copyright share/doc/pinorra/changelog.gz; do
  [[ -e "$prefix/$file" ]] || { echo "not installed: $file" >&2; exit 1; }
done
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  # The PNG header holds the width and height as big-endian words from byte 16 on.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  width=$((w0 << 24 | w1 << 16 | w2 << 8 | w3))
  height=$((h0 << 24 | h1 << 16 | h2 << 8 | h3))
  [[ $width -eq $size && $height -eq $size ]] || { echo "bad icon: $png ($width x $height)" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
desktop-file-validate "$prefix/share/pinorra/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null

# Each program's manual page renders without a warning, and names the options and the
# environment that its --help names.
export MANWIDTH=80
help_block() {  # program, block: the first column of the block's lines
  "$1" --help | awk -v block="$2:" '$0 == block {inside = 1; next} /^$/ {inside = 0}
    inside && /^  [^ ]/ || inside && /^      -/ {sub(/^ +/, ""); sub(/  .*/, ""); print}'
}
page_section() {  # page, SECTION: the tags of the section's items
  man -l "$1" | awk -v section="$2" '/^[A-Z]/ {inside = ($0 == section); next}
    inside && /^       [^ ]/ {sub(/^ +/, ""); print}'
}
options() { grep -oE -- '(^|[ ,])-{1,2}[a-z]+' | tr -d ' ,' | sort | xargs; }
variables() { grep -E '^[A-Z_]+$' | sort | xargs; }
for program in Pinorra PinorraWin98_ME_2000; do
  page=$prefix/share/man/man6/$program.6.gz
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$page: $warnings" >&2; exit 1; }
  in_help=$(help_block "$prefix/bin/$program" Options | options)
  in_page=$(page_section "$page" OPTIONS | options)
  [[ -n "$in_help" && "$in_help" == "$in_page" ]] ||
    { echo "$program: options in --help: $in_help; in the manual page: $in_page" >&2; exit 1; }
  in_help=$(help_block "$prefix/bin/$program" Environment | variables)
  in_page=$(page_section "$page" ENVIRONMENT | variables)
  [[ -n "$in_help" && "$in_help" == "$in_page" ]] ||
    { echo "$program: environment in --help: $in_help; in the manual page: $in_page" >&2; exit 1; }
done

# The package: its dependencies are read off the binaries.
packages=$(mktemp -d)
trap 'rm -rf "$prefix" "$packages"' EXIT
(cd "$packages" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$packages"/pinorra_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]] ||
  { echo "unexpected Depends: $depends" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for file in /usr/games/Pinorra /usr/games/PinorraWin98_ME_2000 /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man6/Pinorra.6.gz /usr/share/doc/pinorra/copyright; do
  [[ "$contents" == *".$file"* ]] || { echo "the package lacks $file" >&2; exit 1; }
done
# The copyright file carries the licence's text as it stands in LICENSE.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/pinorra/copyright |
  awk '/^License: / {text = ""; next} /^ / {line = substr($0, 2); text = text (line == "." ? "" : line) "\n"}
    END {printf "%s", text}' >"$packages/licence"
sed -n '/^Permission/,$p' "$root/LICENSE" | diff - "$packages/licence" ||
  { echo "the package's copyright file does not carry LICENSE" >&2; exit 1; }
# No error and no warning; lintian's notes (I:) stand, and so does its word on running as root.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'root privileges' >&2) ||
  { echo "lintian finds fault with $deb" >&2; exit 1; }
echo "installed, validated and packaged: $(basename "$deb")"
