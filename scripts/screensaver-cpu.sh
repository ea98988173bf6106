#!/usr/bin/env bash
# Measures the CPU the screensaver display mode uses: vexa --root drawing the
# cube of DIM dimensions (default 14) on the root window of a private
# 1920 x 1200 Xvfb. Prints the user+system time of vexa and of the X server
# over the interval (/proc/PID/stat, in clock ticks) as a share of one core,
# and vexa's frame statistics (VEXA_FRAME_STATS) of the last seconds.
#   scripts/screensaver-cpu.sh [SECONDS] [DIM]   (default 10 and 14; VEXA_BINARY picks the binary)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="${VEXA_BINARY:-${VEXA_BUILD_DIR:-$root/build}/vexa}"
seconds="${1:-10}"
dimension="${2:-14}"

work=$(mktemp -d)
vexa="" xvfb=""
trap 'stop_and_wait "$vexa" "$xvfb"; rm -rf "$work"' EXIT
. "$root/scripts/lib/private-xvfb.sh"
start_private_xvfb "$work"

VEXA_FRAME_STATS=1 "$binary" --root --dimension "$dimension" 2>"$work/stderr" &
vexa=$!
# Let start-up settle before the interval begins.
sleep 3

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
vexa_before=$(ticks "$vexa")
xvfb_before=$(ticks "$xvfb")
start=$(date +%s.%N)
sleep "$seconds"
vexa_after=$(ticks "$vexa")
xvfb_after=$(ticks "$xvfb")
end=$(date +%s.%N)
awk -v v=$((vexa_after - vexa_before)) -v x=$((xvfb_after - xvfb_before)) -v hz="$hz" -v s="$start" -v e="$end" \
  -v n="$dimension" 'BEGIN {
  wall = e - s;
  printf "vexa --root, n = %d, 1920 x 1200: vexa %.1f %% of one core, X server %.1f %% (%.1f s)\n",
    n, 100 * v / hz / wall, 100 * x / hz / wall, wall }'
tail -n 3 "$work/stderr"
