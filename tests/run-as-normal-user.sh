#!/usr/bin/env bash
# Runs the named tests of a test program as a normal user. Some tests need
# permissions to hold (an unreadable file, a folder that cannot be written)
# and skip themselves as root, which reads and writes everything; CI runs as
# root, so there this drops to the user nobody with setpriv. As a normal user
# the suite has run them already, and this reports itself skipped (77).
#
#   run-as-normal-user.sh TEST-PROGRAM GTEST-FILTER
set -euo pipefail
program=$1
filter=$2
[ "$(id -u)" -eq 0 ] || exit 77

# nobody may not be able to enter the build folder: run a copy from a folder
# of its own, with the sanitizer suppressions (if any) beside it.
dir=$(mktemp -d /tmp/vexa-normal-user-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/tests"
suppressions=""
IFS=: read -ra lsanOptions <<<"${LSAN_OPTIONS:-}"
for option in "${lsanOptions[@]}"; do
  case $option in suppressions=*) suppressions=${option#suppressions=} ;; esac
done
if [ -n "$suppressions" ]; then
  cp "$suppressions" "$dir/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS//$suppressions/$dir/lsan.supp}"
fi
chmod -R a+rX "$dir"
chmod 755 "$dir"
output=$(cd "$dir" && HOME="$dir" setpriv --reuid=65534 --regid=65534 --clear-groups -- \
  "$dir/tests" --gtest_filter="$filter" 2>&1) && status=0 || status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit "$status"
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
  echo "a test skipped although it ran as a normal user" >&2
  exit 1
fi
if ! grep -q '^\[  PASSED  \]' <<<"$output"; then
  echo "no test matched $filter" >&2
  exit 1
fi
