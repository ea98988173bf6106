#!/usr/bin/env bash
# Runs vexa in a private Xvfb with VEXA_FRAME_STATS=1 and animates it in
# each case given, DIM or DIM:ZOOM (the dimension, and how many times Z is
# pressed to enlarge the figure), for SECONDS_PER_DIM seconds each (default
# 10). For each case it prints the frame-statistics lines vexa wrote, then
# one summary line: steps a second, the medians of the per-second tick and
# screen-update medians, and the share of one core the whole process used
# (user + system time of all its threads over the same seconds). Options
# for vexa itself can be given in VEXA_ARGS.
#   scripts/frame-stats.sh [DIM[:ZOOM] ...]       (default 4 10 12 13 14)
#   scripts/frame-stats.sh 14 14:4 14:6 14:8
#   VEXA_ARGS=--color-by-axis scripts/frame-stats.sh 14 14:4
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="${VEXA_BINARY:-${VEXA_BUILD_DIR:-$root/build}/vexa}"
seconds="${SECONDS_PER_DIM:-10}"
cases=("$@")
read -r -a options <<<"${VEXA_ARGS:-}"
[ ${#cases[@]} -gt 0 ] || cases=(4 10 12 13 14)

work=$(mktemp -d)
vexa="" xvfb=""
trap 'stop_and_wait "$vexa" "$xvfb"; rm -rf "$work"' EXIT
. "$root/scripts/lib/private-xvfb.sh"
start_private_xvfb "$work"
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$vexa/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print "-"}'; }

for case in "${cases[@]}"; do
  dim=${case%%:*}
  zoom=0
  [ "$case" != "$dim" ] && zoom=${case#*:}
  XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
    VEXA_FRAME_STATS=1 "$binary" --dimension "$dim" "${options[@]}" 2>"$work/stats" &
  vexa=$!
  window=$(wait_for_window "$vexa")
  xdotool windowfocus --sync "$window"
  for _ in $(seq "$zoom"); do xdotool key z; done
  sleep 0.5
  xdotool mousemove --window "$window" 900 700 click 1
  # The first second is the start of the run; the interval starts after it.
  sleep 1.2
  before=$(ticks)
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks)
  end=$(date +%s.%N)
  memory=$(grep VmRSS /proc/$vexa/status | awk '{print $2, $3}')
  kill "$vexa"
  wait "$vexa" 2>/dev/null || true
  vexa=""
  lines=$(grep "frame stats" "$work/stats" | tail -n +3 | head -n $((seconds - 1)) || true)
  echo "$lines"
  steps=$(echo "$lines" | sed -n 's/.* ticks=\([0-9]*\).*/\1/p' | median)
  tick=$(echo "$lines" | sed -n 's/.* tick median=\([0-9.]*\)ms.*/\1/p' | median)
  screen=$(echo "$lines" | sed -n 's/.* screen update median=\([0-9.]*\)ms.*/\1/p' | median)
  cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {printf "%.0f", 100 * t / hz / (e - s)}')
  echo "dim=$dim zoom=$zoom: steps/s=$steps tick median=${tick}ms screen update median=${screen}ms cpu=${cpu}% of one core resident=$memory"
done
