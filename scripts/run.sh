#!/usr/bin/env bash
# Builds vexa (installing what is missing) and starts it; arguments go to vexa.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DVEXA_BENCH=OFF -DVEXA_TESTS=OFF
exec "${VEXA_BUILD_DIR:-$root/build}/vexa" "$@"
