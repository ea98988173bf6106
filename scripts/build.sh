#!/usr/bin/env bash
# Configures and builds vexa into build/ (Release by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VEXA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${VEXA_BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
