#!/usr/bin/env bash
# Configures and builds vexa into build/ (Release by default). Uses ccache
# when it is installed, so rebuilds of unchanged files cost nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VEXA_BUILD_DIR:-$root/build}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${VEXA_BUILD_TYPE:-Release}" "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
