#!/usr/bin/env bash
# Installs the Debian packages vexa needs to build, run and test, and only
# those that are missing (so it is quick when everything is there).
#   --test  also what the tests need (Xvfb and tools, clang for fuzzing)
#   --fuzz  also clang with libFuzzer
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache
  qt6-base-dev libgl-dev libx11-dev libxext-dev libxtst-dev libfreetype-dev libfontconfig-dev zlib1g-dev fonts-dejavu-core
  libgtest-dev libbenchmark-dev
)
case "${1:-}" in
  --test)
    # What the end-to-end tests drive a real window with (X11 and Wayland),
    # the checkers of the installed files, clang-format for the style check,
    # and ffmpeg for the video tests (which skip without it).
    packages+=(xvfb xdotool x11-utils x11-apps imagemagick poppler-utils weston qt6-wayland
      desktop-file-utils appstream man-db librsvg2-bin binutils ffmpeg clang-format libxml2-utils)
    ;;
  --fuzz) ;;
  --package)
    # What scripts/package.sh builds and checks the Debian package with.
    packages+=(dpkg-dev file lintian)
    ;;
esac
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--fuzz" ]; then
  # The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
