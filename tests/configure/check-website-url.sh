#!/usr/bin/env bash
# The web site setting as the build's configure step checks it: plain http or https addresses
# of a host become one string literal, anything else stops the configure with a message that
# names the setting. check-website-url.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

configure() {
  cmake -DPINORRA_WEBSITE_URL="$1" -DPROJECT_SOURCE_DIR="$source_dir" \
    -DPROJECT_BINARY_DIR="$scratch" -P "$source_dir/cmake/WebSiteUrl.cmake" 2>&1
}

for url in "https://pinorra.example" "http://pinorra.example/" "https://localhost" \
  "https://a-b.c9.example"; do
  rm -rf "$scratch/generated"
  if ! said=$(configure "$url"); then
    echo "refused \"$url\": $said" >&2
    status=1
  elif ! grep -qF "WebSiteUrlSetting = \"$url\";" "$scratch/generated/WebSiteUrlSetting.cpp"; then
    echo "\"$url\" is not the generated literal" >&2
    status=1
  fi
done

long_label=$(printf 'a%.0s' {1..64})
for url in '" + std::string((system("id > /tmp/pinorra-pwned"), "")) + "' \
  'https://pinorra.example"; system("id"); "' 'https://pinorra.example;' \
  'https://pinorra.example\' 'javascript:alert(1)' 'ftp://pinorra.example' 'https://' \
  'https://pinorra.example/path' 'https://user@pinorra.example' 'https://pinorra.example:8080' \
  'https://-bad.example' "https://$long_label.example" ''; do
  rm -rf "$scratch/generated"
  if said=$(configure "$url"); then
    echo "accepted \"$url\"" >&2
    status=1
  elif [[ $said != *PINORRA_WEBSITE_URL* ]] || [[ -e $scratch/generated ]]; then
    echo "\"$url\": no clear refusal, or a file written anyway: $said" >&2
    status=1
  fi
done

[[ $status -eq 0 ]] && echo "the web site setting is checked when configuring"
exit $status
