#!/usr/bin/env bash
# Compares the benchmark rows of two builds on a machine whose speed drifts
# by more than the change being measured (shared virtual machines do, by
# half within minutes). It runs OLD and NEW in turn, ROUNDS times each,
# every run short, the one going first changing from round to round, and
# prints for each row the median real time of each build and the median of
# the NEW / OLD ratios of the same round.
#   scripts/bench-ab.sh OLD_BENCH NEW_BENCH FILTER [ROUNDS]      (default 6)
#   scripts/bench-ab.sh /tmp/old/build/bench/vexa_bench build/bench/vexa_bench 'BM_Tick/14$' 8
# With BENCH_AB_CPU=N both builds run on CPU N alone: for rows drawn on one
# thread, that takes away the difference between CPUs, which on a shared
# virtual machine can be a fifth for minutes at a time, each run landing on
# one or the other by chance.
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,13p' "$0" >&2
  exit 2
fi
old=$1 new=$2 filter=$3 rounds=${4:-6}
for binary in "$old" "$new"; do
  [ -x "$binary" ] || { echo "bench-ab: not a program: $binary" >&2; exit 2; }
done
case "$rounds" in '' | *[!0-9]* | 0) echo "bench-ab: ROUNDS must be a whole number from 1" >&2; exit 2 ;; esac

pin=()
if [ -n "${BENCH_AB_CPU:-}" ]; then
  case "$BENCH_AB_CPU" in *[!0-9]*) echo "bench-ab: BENCH_AB_CPU must be a CPU number" >&2; exit 2 ;; esac
  command -v taskset >/dev/null || { echo "bench-ab: BENCH_AB_CPU needs taskset (util-linux)" >&2; exit 2; }
  taskset -c "$BENCH_AB_CPU" true 2>/dev/null || { echo "bench-ab: cannot run on CPU $BENCH_AB_CPU" >&2; exit 2; }
  pin=(taskset -c "$BENCH_AB_CPU")
fi

times=$(mktemp)
trap 'rm -f "$times"' EXIT
# Appends "round build row real-time unit" for each row of one short run.
run() {
  "${pin[@]}" "$1" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
    awk -F, -v build="$2" -v round="$3" '$1 ~ /^"/ { gsub(/"/, "", $1); print round, build, $1, $3, $5 }' >>"$times"
}
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    run "$old" old "$round"
    run "$new" new "$round"
  else
    run "$new" new "$round"
    run "$old" old "$round"
  fi
done
[ -s "$times" ] || { echo "bench-ab: no row matches $filter" >&2; exit 1; }

awk '
  function median(list,    n, i, j, v, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    key = $3
    if (!(key in unit)) { order[++rows] = key; unit[key] = $5 }
    time[$2, key, $1] = $4
    list[$2, key] = list[$2, key] " " $4
    seen[key, $1] = 1
  }
  END {
    printf "%-44s %14s %14s %10s\n", "row", "old (median)", "new (median)", "new / old"
    for (r = 1; r <= rows; ++r) {
      key = order[r]
      ratios = ""
      for (k in seen) {
        split(k, part, SUBSEP)
        if (part[1] != key) continue
        if (((("old", key, part[2]) in time)) && ((("new", key, part[2]) in time)) && time["old", key, part[2]] > 0)
          ratios = ratios " " time["new", key, part[2]] / time["old", key, part[2]]
      }
      printf "%-44s %11.3f %-2s %11.3f %-2s %10.3f\n", key, median(list["old", key]), unit[key],
             median(list["new", key]), unit[key], ratios == "" ? 0 : median(ratios)
    }
  }' "$times"
