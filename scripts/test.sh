#!/usr/bin/env bash
# Builds vexa with warnings as errors (installing what is missing) and runs
# every test, the end-to-end ones under a private Xvfb included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test
export VEXA_BUILD_DIR="${VEXA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DVEXA_WERROR=ON -DVEXA_TESTS=ON -DVEXA_BENCH=ON
cd "$VEXA_BUILD_DIR"
ctest --output-on-failure --timeout 600 -j2
