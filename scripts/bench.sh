#!/usr/bin/env bash
# Builds and runs the benchmarks; extra arguments go to Google Benchmark,
# e.g. --benchmark_format=json --benchmark_filter=BM_Tick
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DVEXA_BENCH=ON
exec "${VEXA_BUILD_DIR:-$root/build}/bench/vexa_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
