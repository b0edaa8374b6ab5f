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
# Lower-case commands, the given names as links to them; one manual page under all four names.
for link in bin/Pinorra:pinorra bin/PinorraWin98_ME_2000:pinorra-classic \
  share/man/man6/Pinorra.6:pinorra.6 share/man/man6/PinorraWin98_ME_2000.6:pinorra.6 \
  share/man/man6/pinorra-classic.6:pinorra.6; do
  [[ $(readlink "$prefix/${link%%:*}") == "${link#*:}" ]] ||
    { echo "not a link to ${link#*:}: ${link%%:*}" >&2; exit 1; }
done
for file in bin/pinorra bin/pinorra-classic share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/pinorra/$id.desktop share/man/man6/pinorra.6 share/doc/pinorra/NEWS.md; do
  [[ -f "$prefix/$file" && ! -L "$prefix/$file" ]] || { echo "not installed: $file" >&2; exit 1; }
done
# What only the Debian package has stays out of a plain install.
for file in games share/doc/pinorra/copyright share/doc/pinorra/changelog.gz \
  share/man/man6/pinorra.6.gz; do
  [[ ! -e "$prefix/$file" ]] || { echo "a plain install has $file" >&2; exit 1; }
done
# Installed again over itself, every command is still a program.
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/pinorra" --version >/dev/null && "$prefix/bin/PinorraWin98_ME_2000" --version >/dev/null ||
  { echo "a second install broke the commands" >&2; exit 1; }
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
for program in pinorra pinorra-classic Pinorra PinorraWin98_ME_2000; do
  page=$prefix/share/man/man6/$program.6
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

# The install's manifest names every file it wrote, the commands under both names among
# them: removing those uninstalls.
xargs rm -f <"$build/install_manifest.txt"
left=$(find "$prefix" ! -type d)
[[ -z "$left" ]] || { echo "left after removing the manifest's files:" $left >&2; exit 1; }

# The package: its dependencies are read off the binaries.
packages=$(mktemp -d)
trap 'rm -rf "$prefix" "$packages"' EXIT
(cd "$packages" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$packages"/pinorra_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# Built against Qt's private headers, it needs the very Qt it was built with: the ABI that
# the installed libqt6core6 provides.
abi=$(dpkg-query -W -f='${Provides}' libqt6core6 | grep -oE 'qt6-base-abi \(= [^)]+\)')
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* && "$depends" == *"$abi"* ]] ||
  { echo "unexpected Depends: $depends (wanted $abi among them)" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for file in "/usr/games/pinorra" "/usr/games/pinorra-classic" "/usr/games/Pinorra -> pinorra" \
  "/usr/games/PinorraWin98_ME_2000 -> pinorra-classic" /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man6/pinorra.6.gz "/usr/share/man/man6/Pinorra.6.gz -> pinorra.6.gz" \
  /usr/share/doc/pinorra/copyright /usr/share/doc/pinorra/changelog.gz; do
  [[ "$contents" == *".$file"* ]] || { echo "the package lacks $file" >&2; exit 1; }
done
[[ "$contents" != *"/usr/bin"* && "$contents" != *"/usr/share/doc/pinorra/LICENSE"* ]] ||
  { echo "the package has /usr/bin or a LICENSE beside its copyright file" >&2; exit 1; }
# The copyright file carries the licence's text as it stands in LICENSE.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/pinorra/copyright |
  awk '/^License: / {text = ""; next} /^ / {line = substr($0, 2); text = text (line == "." ? "" : line) "\n"}
    END {printf "%s", text}' >"$packages/licence"
sed -n '/^Permission/,$p' "$root/LICENSE" | diff - "$packages/licence" ||
  { echo "the package's copyright file does not carry LICENSE" >&2; exit 1; }
# Nothing at all, its pedantic tags included (hardening, sections a binary needs not carry);
# only its word on running as root stands. A debugging or sanitized build is not hardened.
suppress=()
grep -qE '^CMAKE_BUILD_TYPE:[A-Z]+=(Release|RelWithDebInfo|MinSizeRel)$' "$build/CMakeCache.txt" &&
  grep -qE '^PINORRA_SANITIZE:BOOL=(OFF|FALSE|0)?$' "$build/CMakeCache.txt" ||
  suppress=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions)
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "${suppress[@]}" "$deb" \
  2> >(grep -v 'root privileges' >&2) ||
  { echo "lintian finds fault with $deb" >&2; exit 1; }
echo "installed, validated and packaged: $(basename "$deb")"
