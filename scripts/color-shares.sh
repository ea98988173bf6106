#!/usr/bin/env bash
# Makes a picture coloured by axis with vexa-picture and prints how much of
# the lit area each colour covers: one line per colour (its share of the lit
# pixels, its pixel count, its hex value), largest first, then a summary line
# with the largest share and how many colours cover 1 % or more. Lit pixels
# are those that are neither black nor the status line's green.
#   scripts/color-shares.sh DIM SEED STEPS [more vexa-picture options]
#   scripts/color-shares.sh 14 3 60
# Each case on one line instead, for tables:
#   SUMMARY=1 scripts/color-shares.sh 14 3 60
# Needs ImageMagick's convert (Debian package imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
picture="${VEXA_PICTURE:-${VEXA_BUILD_DIR:-$root/build}/vexa-picture}"
if [ $# -lt 3 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
dim=$1 seed=$2 steps=$3
shift 3
command -v convert >/dev/null || { echo "color-shares.sh: needs convert (Debian package imagemagick)" >&2; exit 2; }
[ -x "$picture" ] || { echo "color-shares.sh: $picture is not built (scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$picture" --quiet --dim "$dim" --steps "$steps" --seed "$seed" --color-by-axis "$@" "$work/picture.png"
# ImageMagick's histogram lines read "  COUNT: (R,G,B) #RRGGBB srgb(...)".
convert "$work/picture.png" -format %c histogram:info:- >"$work/histogram"
awk -v dim="$dim" -v seed="$seed" -v steps="$steps" -v summary="${SUMMARY:-0}" '
  {
    count = $1 + 0
    hex = ""
    for (i = 2; i <= NF; ++i) if ($i ~ /^#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$/) hex = toupper($i)
    if (hex == "" || hex == "#000000" || hex == "#008000") next
    counts[hex] = count
    lit += count
  }
  END {
    if (lit == 0) { print "no lit pixels"; exit 1 }
    top = 0; wide = 0
    n = 0
    for (hex in counts) { order[++n] = hex }
    for (i = 2; i <= n; ++i)  # insertion sort, largest first
      for (j = i; j > 1 && counts[order[j]] > counts[order[j - 1]]; --j) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
    for (i = 1; i <= n; ++i) {
      share = 100 * counts[order[i]] / lit
      if (share > top) top = share
      if (share >= 1) ++wide
      if (!summary) printf "%6.2f %%  %8d  %s\n", share, counts[order[i]], order[i]
    }
    if (summary)
      printf "dim=%d seed=%d steps=%d  top %.1f %%  %d colours >= 1 %%  (%d colours, %d lit pixels)\n", dim, seed, steps, top, wide, n, lit
    else
      printf "top %.1f %%, %d of %d colours cover 1 %% or more, %d lit pixels\n", top, wide, n, lit
  }' "$work/histogram"
