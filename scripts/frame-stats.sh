#!/usr/bin/env bash
# Runs vexa in a private Xvfb with VEXA_FRAME_STATS=1, animates it at each
# dimension given (default 4 10 12 13 14) for SECONDS seconds (default 10)
# and prints the frame-statistics lines it wrote.
#   scripts/frame-stats.sh [DIM ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="${VEXA_BINARY:-${VEXA_BUILD_DIR:-$root/build}/vexa}"
seconds="${SECONDS_PER_DIM:-10}"
dims=("$@")
[ ${#dims[@]} -gt 0 ] || dims=(4 10 12 13 14)

work=$(mktemp -d)
trap 'kill $vexa $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/scripts/lib/private-xvfb.sh"
start_private_xvfb "$work"

for dim in "${dims[@]}"; do
  XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
    VEXA_FRAME_STATS=1 "$binary" 2>"$work/stats-$dim" &
  vexa=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$vexa" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window"
  for _ in $(seq $((dim - 2))); do xdotool key Up; done
  sleep 0.5
  xdotool mousemove --window "$window" 900 700 click 1
  sleep "$seconds"
  echo "dim=$dim resident memory: $(grep VmRSS /proc/$vexa/status | awk '{print $2, $3}')"
  kill "$vexa"
  wait "$vexa" 2>/dev/null || true
  grep "frame stats" "$work/stats-$dim" | tail -n +2 | head -n $((seconds - 1))
done
