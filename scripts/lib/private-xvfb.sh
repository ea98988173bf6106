# Sourced by the scripts that run vexa in a window of its own: starts a
# private Xvfb (the server picks a free display), exports DISPLAY, sets
# $xvfb to the server's pid and makes "$1/runtime" (mode 0700) for
# XDG_RUNTIME_DIR. The caller's EXIT trap stops $xvfb with stop_and_wait
# before it removes WORKDIR.
#   start_private_xvfb WORKDIR
#   window=$(wait_for_window PID)
#   stop_and_wait PID...
start_private_xvfb() {
  local work=$1
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -dpi 96 -noreset -nolisten tcp 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  mkdir -m 700 "$work/runtime"
}

# Prints the first visible window of process PID on $DISPLAY once it shows
# one, waiting up to ten seconds; prints nothing when none came.
wait_for_window() {
  local pid=$1 found=""
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# Sends SIGTERM to each PID given (empty ones are skipped) and waits until
# they have ended. A program still saving its settings or a server still
# removing its files would otherwise write into a folder being removed.
stop_and_wait() {
  local pid
  for pid in "$@"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
  done
}
