#!/usr/bin/env bash
# Runs the real vexa window in a private Xvfb and gives it random input for
# SECONDS (default 600): the keys of the key table with and without Shift and
# Ctrl, clicks, double clicks and resizes, drawn from a generator seeded with
# SEED (default 1). Samples vexa's resident memory once a second into
# soak-rss.csv (in the current folder) and prints a summary; fails if vexa
# ends or stops answering before the time is up.
#   scripts/soak-window.sh [SECONDS] [SEED]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-600}"
seed="${2:-1}"
case "$seconds$seed" in *[!0-9]*) echo "usage: $0 [SECONDS] [SEED]" >&2; exit 2 ;; esac
binary="${VEXA_BINARY:-${VEXA_BUILD_DIR:-$root/build}/vexa}"
[ -x "$binary" ] || { echo "no vexa at $binary: run scripts/build.sh first" >&2; exit 2; }

work=$(mktemp -d)
vexa="" xvfb=""
trap 'stop_and_wait "$vexa" "$xvfb"; rm -rf "$work"' EXIT
. "$root/scripts/lib/private-xvfb.sh"
start_private_xvfb "$work"
mkdir "$work/bin"
# The About box's button would start a browser: note the request instead.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

PATH="$work/bin:$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=xcb "$binary" 2>"$work/stderr" &
vexa=$!
window=$(wait_for_window "$vexa")
[ -n "$window" ] || { echo "vexa showed no window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

RANDOM=$seed
keys=(space Left Right Up Down z x y h e 1 2 3 4 5 6 7 8 9 0 a q Escape Return Tab F1)
rss() { awk '/VmRSS/ {print $2}' "/proc/$vexa/status"; }
echo "second,rss_kb" >soak-rss.csv
events=0
start=$SECONDS
last=-1
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  kill -0 "$vexa" 2>/dev/null || { echo "vexa ended after $events events:" >&2; cat "$work/stderr" >&2; exit 1; }
  now=$((SECONDS - start))
  if [ "$now" -ne "$last" ]; then
    echo "$now,$(rss)" >>soak-rss.csv
    last=$now
  fi
  pick=$((RANDOM % 100))
  if [ "$pick" -lt 70 ]; then
    key=${keys[$((RANDOM % ${#keys[@]}))]}
    case $((RANDOM % 6)) in
      0) key="shift+$key" ;;
      1) key="ctrl+$key" ;;
    esac
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
  elif [ "$pick" -lt 85 ]; then
    xdotool mousemove --window "$window" $((RANDOM % 1200)) $((RANDOM % 900)) click 1 2>/dev/null || true
  elif [ "$pick" -lt 92 ]; then
    xdotool mousemove --window "$window" $((RANDOM % 1200)) $((RANDOM % 900)) click --repeat 2 --delay 50 1 \
      2>/dev/null || true
  else
    xdotool windowsize "$window" $((300 + RANDOM % 1400)) $((200 + RANDOM % 900)) 2>/dev/null || true
  fi
  events=$((events + 1))
done

# Still answering: a screenshot of the window can be taken.
kill -0 "$vexa" 2>/dev/null || { echo "vexa ended at the last event" >&2; exit 1; }
timeout 10 xwd -silent -id "$window" >/dev/null || { echo "vexa no longer answers" >&2; exit 1; }
awk -F, -v events="$events" -v seed="$seed" 'NR == 2 {first = $2} NR > 1 {last = $2; if ($2 > max) max = $2; if (min == "" || $2 < min) min = $2}
  NR == 12 {at10 = $2}
  END {printf "soak: %d events from seed %d; resident memory first %d KB, after 10 s %d KB, min %d KB, max %d KB, last %d KB\n",
       events, seed, first, at10, min, max, last}' soak-rss.csv
