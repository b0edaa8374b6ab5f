#!/usr/bin/env bash
# Installs the build into a scratch prefix, validates what a desktop reads, and builds the
# Debian package: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
id=example.pinorra.Pinorra
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/Pinorra bin/PinorraWin98_ME_2000 share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/pinorra/$id.desktop; do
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

# The package: its dependencies are read off the binaries.
packages=$(mktemp -d)
trap 'rm -rf "$prefix" "$packages"' EXIT
(cd "$packages" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$packages"/pinorra_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]] ||
  { echo "unexpected Depends: $depends" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *"/usr/bin/Pinorra"* && "$contents" == *"/usr/share/metainfo/$id.metainfo.xml"* ]] ||
  { echo "the package lacks files" >&2; exit 1; }
echo "installed, validated and packaged: $(basename "$deb")"
