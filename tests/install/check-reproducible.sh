#!/usr/bin/env bash
# Builds the Debian package from two copies of the source in two folders, as a distribution
# builds it, with nothing set by the builder (no SOURCE_DATE_EPOCH; the second copy cloned
# and built with another umask), and compares the two byte for byte:
# check-reproducible.sh SOURCE_DIR
set -euo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
commit=$(git -C "$root" rev-parse HEAD)  # both copies from one commit, whatever comes meanwhile

# A clone of the last commit with the work tree's files over it, files that are new to it
# included: what is tested is what the developer has. Every file is written afresh (tar -m),
# so that the two copies' files differ in time as two clones' do.
package_in() {  # folder umask
  local source=$1
  (
    umask "$2"
    git clone -q --no-checkout "$root" "$source"
    git -C "$source" checkout -q --detach "$commit"
    git -C "$root" ls-files -z --cached --others --exclude-standard |
      (cd "$root" && xargs -0 tar --ignore-failed-read -cf - 2>/dev/null) | tar -xmf - -C "$source"
    cd "$source"
    env -u SOURCE_DATE_EPOCH cmake -S . -B build -G Ninja -DPINORRA_TESTS=OFF >/dev/null
    # Few jobs: it runs beside the timing-sensitive end-to-end tests.
    env -u SOURCE_DATE_EPOCH cmake --build build -j 3 >/dev/null
    # CPack gives the members of the package's outer archive the packing process's umask
    # (dpkg reads none of them): the package is packed as a distribution packs it.
    cd build && umask 022 && env -u SOURCE_DATE_EPOCH cpack -G DEB >/dev/null
  )
  ls "$source"/build/pinorra_*.deb
}
first=$(package_in "$scratch/a/pinorra" 022)
second=$(package_in "$scratch/another/folder/pinorra-copy" 077)
if ! cmp -s "$first" "$second"; then
  echo "the two packages differ:" >&2
  for deb in "$first" "$second"; do
    mkdir -p "$deb.x"
    dpkg-deb -R "$deb" "$deb.x"
  done
  diff -r "$first.x" "$second.x" >&2 || true
  diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
  exit 1
fi
echo "the same package from two folders: $(basename "$first"), $(sha256sum <"$first" | cut -c1-16)"
