#!/usr/bin/env bash
# Formats a manual page the way lintian does and fails on any warning.
#   check-man-page.sh PAGE
set -euo pipefail
page="$1"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$page:"
  echo "$warnings"
  exit 1
fi
# A page that formats to nothing has no warnings either.
lines=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
[ "$lines" -gt 20 ] || { echo "$page formats to only $lines lines"; exit 1; }
