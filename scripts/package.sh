#!/usr/bin/env bash
# Builds the Debian package build/vexa_<version>_amd64.deb (installing what is
# missing) and checks it with lintian. The package is built in a folder of its
# own, build/package, with Debian's usual compiler and linker flags.
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/deps.sh" --package
out="${VEXA_BUILD_DIR:-$root/build}"
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Run from the source tree, so that the file-prefix map dpkg-buildflags adds
# turns source paths into relative ones. All of Debian's hardening, binding
# at load time included.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
VEXA_BUILD_DIR="$out/package" "$root/scripts/build.sh" -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$out"/vexa_*_amd64.deb
(cd "$out/package" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/vexa_*_amd64.deb)
echo "$deb"
# lintian exits non-zero on errors; warnings are printed for the reader.
lintian --info "$deb"
