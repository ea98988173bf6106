#!/usr/bin/env bash
# Renders the application icon's PNG sizes from vexa.svg (needs rsvg-convert,
# Debian package librsvg2-bin). Run it after changing the SVG and commit the
# PNGs; the test suite checks that they still match the SVG.
#   packaging/icons/make-icons.sh [OUTDIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="${1:-$here}"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$here/vexa.svg" --output "$out/vexa-$size.png"
done
