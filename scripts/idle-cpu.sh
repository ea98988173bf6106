#!/usr/bin/env bash
# Measures the CPU time vexa uses while idle: the window open in a private
# Xvfb, no animation, no input. Prints user+system time over the interval
# (/proc/PID/stat, all threads, in clock ticks) and the time on the CPU the
# scheduler counted (/proc/PID/task/*/schedstat, in nanoseconds), each as a
# share of one core.
#   scripts/idle-cpu.sh [SECONDS]        (default 30; VEXA_BINARY picks the binary)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="${VEXA_BINARY:-${VEXA_BUILD_DIR:-$root/build}/vexa}"
seconds="${1:-30}"

work=$(mktemp -d)
vexa="" xvfb=""
trap 'stop_and_wait "$vexa" "$xvfb"; rm -rf "$work"' EXIT
. "$root/scripts/lib/private-xvfb.sh"
start_private_xvfb "$work"

XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$binary" 2>"$work/stderr" &
vexa=$!
wait_for_window "$vexa" >/dev/null
# Let start-up settle before the interval begins.
sleep 3

ticks() { awk '{print $14 + $15}' "/proc/$vexa/stat"; }
nanoseconds() { cat /proc/"$vexa"/task/*/schedstat | awk '{n += $1} END {printf "%d", n}'; }
hz=$(getconf CLK_TCK)
before=$(ticks)
before_ns=$(nanoseconds)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
after_ns=$(nanoseconds)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v ns=$((after_ns - before_ns)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  cpu = t / hz; wall = e - s;
  printf "idle CPU (utime+stime): %.2f s in %.1f s = %.3f %% of one core\n", cpu, wall, 100 * cpu / wall;
  printf "idle CPU (schedstat):   %.4f s in %.1f s = %.3f %% of one core\n", ns / 1e9, wall, 100 * ns / 1e9 / wall }'
