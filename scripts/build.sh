#!/usr/bin/env bash
# Sets everything up for the tests and builds: scripts/build.sh [BUILD_DIR [CMAKE_ARGS...]]
# The configure's notices show what the build goes without where a package is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
bash "$root/scripts/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build"
