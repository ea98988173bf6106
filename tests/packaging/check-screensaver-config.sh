#!/usr/bin/env bash
# Checks the X screensaver's configuration file for vexa: well-formed XML
# that describes the program "vexa", and every command line it can make is
# one vexa accepts (run without a display, vexa must get as far as looking
# for one).
#   check-screensaver-config.sh CONFIG.xml VEXA
set -euo pipefail
config="$1"
vexa="$2"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

xmllint --noout "$config"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$config")" = "vexa" ] || fail "the screensaver is not named vexa"
[ -n "$(xmllint --xpath 'string(/screensaver/@_label)' "$config")" ] || fail "the screensaver has no label"
[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$config")" ] || fail "no description"

# The arguments every choice adds: the fixed ones, then each option alone.
fixed=$(xmllint --xpath '/screensaver/command/@arg' "$config" | sed -E 's/ *arg="([^"]*)"/\1 /g')
mapfile -t choices < <(xmllint --xpath '//@arg-set | //@arg-unset' "$config" | sed -E 's/^ *arg-(un)?set="([^"]*)"$/\2/')
[ ${#choices[@]} -gt 0 ] || fail "no options found"
for choice in "" "${choices[@]}"; do
  # Word splitting is wanted: an option and its value are two words.
  # shellcheck disable=SC2086
  if env -u DISPLAY -u WAYLAND_DISPLAY "$vexa" $fixed $choice >/dev/null 2>"${TMPDIR:-/tmp}/vexa-config-check.$$"; then
    fail "vexa $fixed$choice ran without a display"
  fi
  said=$(cat "${TMPDIR:-/tmp}/vexa-config-check.$$")
  [ "$said" = "vexa: cannot open the X display: DISPLAY is not set" ] || fail "vexa $fixed$choice: $said"
done
rm -f "${TMPDIR:-/tmp}/vexa-config-check.$$"
exit $status
