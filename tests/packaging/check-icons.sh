#!/usr/bin/env bash
# The committed PNG icons are what make-icons.sh renders from the SVG now:
# nobody changed the SVG and forgot them.
#   check-icons.sh ICONDIR SIZE...
set -euo pipefail
icons="$1"
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$icons/make-icons.sh" "$work"
status=0
for size in "$@"; do
  committed="$icons/vexa-$size.png"
  actual=$(identify -format '%wx%h' "$committed")
  if [ "$actual" != "${size}x${size}" ]; then
    echo "$committed is $actual, not ${size}x${size}"
    status=1
    continue
  fi
  # Pixels that differ by more than a rounding step between renderer builds.
  differ=$(compare -metric AE -fuzz 2% "$committed" "$work/vexa-$size.png" null: 2>&1 || true)
  if [ "$differ" != "0" ]; then
    echo "$committed differs from the SVG in $differ pixels: run packaging/icons/make-icons.sh"
    status=1
  fi
done
exit $status
