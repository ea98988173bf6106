#!/usr/bin/env bash
# Installs into a staging folder (DESTDIR) the way a package is made, checks
# what landed where, runs the installed programs from there, and looks inside
# them for paths into the source or build tree.
#   staged-install.sh BUILD_DIR SOURCE_DIR APP_ID VERSION
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
id="$3"
version="$4"
work=$(mktemp -d)
xvfb=""
vexa=""
cleanup() {
  stop_and_wait "$vexa" "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
. "$source/scripts/lib/private-xvfb.sh"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$work/stage/usr"

expected=(bin/vexa bin/vexa-picture "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg" share/man/man1/vexa.1.gz share/man/man1/vexa-picture.1.gz
  share/doc/vexa/copyright share/doc/vexa/changelog.gz share/xscreensaver/config/vexa.xml)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$usr/$file" ] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ ! -f "$icon" ] || [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
for page in vexa vexa-picture; do
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q "^\.TH" || fail "$page.1.gz is not a manual page"
done
entry="$usr/share/applications/$id.desktop"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"
grep -qx "Exec=vexa %f" "$entry" || fail "the desktop entry does not start vexa"

# The installed programs, started from an unrelated folder.
cd "$work"
got=$("$usr/bin/vexa" --version)
[ "$got" = "vexa $version" ] || fail "vexa --version printed \"$got\", not \"vexa $version\""
"$usr/bin/vexa-picture" --dim 2 "$work/square.png" || fail "vexa-picture failed"
if [ -f "$work/square.png" ]; then
  [ "$(identify -format '%wx%h' "$work/square.png")" = "1400x1000" ] || fail "the picture is not 1400x1000"
  for corner in 187,137 612,137 187,562 612,562; do
    colour=$(convert "$work/square.png" -format "%[hex:p{$corner}]" info:)
    [ "$colour" = "00C800" ] || fail "the square's corner $corner is $colour, not green 00C800"
  done
  [ "$(convert "$work/square.png" -format '%[hex:p{300,250}]' info:)" = "000000" ] || fail "inside the square is not black"
fi

# Nothing inside the programs points back at the source or build tree.
for program in vexa vexa-picture; do
  if strings -a "$usr/bin/$program" | grep -F -e "$source" -e "$build" >"$work/paths"; then
    fail "$program refers to the tree it was built in:"
    head -5 "$work/paths"
  fi
done

# The installed window shows its icon, compiled into the binary.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -noreset -nolisten tcp 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
mkdir -m 700 "$work/runtime"
DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=xcb "$usr/bin/vexa" 2>"$work/vexa.err" &
vexa=$!
window=$(DISPLAY=":$(cat "$work/display")" wait_for_window "$vexa")
if [ -z "$window" ]; then
  fail "the installed vexa showed no window: $(cat "$work/vexa.err")"
else
  DISPLAY=":$(cat "$work/display")" xprop -id "$window" _NET_WM_ICON | grep -q "Icon (32 x 32)" ||
    fail "the installed vexa's window has no 32 x 32 icon"
fi
exit $status
