#!/usr/bin/env bash
# Builds vexa with warnings as errors (installing what is missing) and runs
# every test, the end-to-end ones under a private Xvfb included; then the same
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-sanitize/), and each fuzz target for a while (scripts/fuzz.sh).
#
# VEXA_FUZZ_SECONDS (default 30) is how long each fuzz target runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test
build="${VEXA_BUILD_DIR:-$root/build}"
VEXA_BUILD_DIR="$build" "$root/scripts/build.sh" -DVEXA_WERROR=ON -DVEXA_TESTS=ON -DVEXA_BENCH=ON
(cd "$build" && ctest --output-on-failure --timeout 600 -j2)

# The sanitizer build: -O1 keeps it quick to build and run; assertions stay as
# in a release build so that the program behaves the same. Every finding ends
# the program that made it, so a test that meets one fails.
sanitized="${VEXA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
VEXA_BUILD_DIR="$sanitized" "$root/scripts/build.sh" -DVEXA_WERROR=ON -DVEXA_TESTS=ON -DVEXA_BENCH=OFF \
  -DVEXA_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
# The soak is ten times slower here; the release run above makes its million events.
(cd "$sanitized" && VEXA_SOAK_EVENTS=100000 ctest --output-on-failure --timeout 900 -j2)
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

"$root/scripts/fuzz.sh" "${VEXA_FUZZ_SECONDS:-30}"
