#!/usr/bin/env bash
# Sets everything up and runs all tests: unit (a simulated day among them) and end-to-end
# tests on the release build, then all of them again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the programs started by the end-to-end tests included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DPINORRA_SANITIZE=ON -DPINORRA_BENCH=OFF
# A day of the scene takes minutes on the release build; here an hour of it stands in. The
# soak's memory figure stands on the release build only: the sanitizer holds freed memory
# back by design. A leak ends a program with a status of its own, which the tests see.
PINORRA_SEASON_HOURS=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
