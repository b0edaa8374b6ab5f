#!/usr/bin/env bash
# Sets everything up and runs all tests: the raster, unit, Qt, end-to-end, install and soak
# tests on the release build, and all of them again on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the programs the end-to-end tests start included. The two
# builds' tests run side by side; the ten-minute soak on the release build is the longest
# of them. With CI set, warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
strict=()
[[ -n "${CI:-}" ]] && strict=(-DPINORRA_WERROR=ON)

bash "$root/scripts/build.sh" "$root/build" -DPINORRA_TESTS=ON -DPINORRA_BENCH=ON "${strict[@]}"
# The release tests start at once: the soak among them sets the pace.
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" >"$root/build/test-output.txt" 2>&1 &
release=$!

bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DPINORRA_SANITIZE=ON -DPINORRA_TESTS=ON -DPINORRA_BENCH=OFF "${strict[@]}"
# The sanitized build's tests are shorter where they take minutes: an hour of the day on the
# double, a two-minute soak (set on the tests themselves). A leak ends a program with a
# status of its own, which the tests see.
sanitized=0
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" |
  tee "$root/build-sanitize/test-output.txt" || sanitized=$?

status=0
wait "$release" || status=$?
echo "--- release build"
cat "$root/build/test-output.txt"
if [[ $status -ne 0 || $sanitized -ne 0 ]]; then
  # The long outputs above bury the reasons: each build's failures again, in short.
  for build in build build-sanitize; do
    echo "--- what failed in $build"
    grep -E -A8 '(Failure|\*\*\*Failed|\*\*\*Timeout|ERROR: AddressSanitizer|runtime error)' \
      "$root/$build/test-output.txt" | sed -E "s/ \.{8,}/ ../" | cut -c1-300 | head -n 120 || true
  done
  echo "tests failed: release $status, sanitized $sanitized" >&2
  exit 1
fi
