#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages that are
# missing, then configure (once) and build everything, the pack included.
# Sourced, so BUILD_DIR is visible to the caller.
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZU_BUILD_DIR:-$ROOT_DIR/build}

# xvfb gives the end-to-end tests a real X display to open a window on;
# ffmpeg (and its ffprobe) encodes video captures and checks them in the tests.
PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb ffmpeg pulseaudio pulseaudio-utils)

source "$ROOT_DIR/scripts/packages.sh"
zu_install_packages "${PACKAGES[@]}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# Quiet when nothing needs building: ninja's check of the globbed source
# folders and its "no work to do" say nothing a user needs on every start.
cmake --build "$BUILD_DIR" | sed -u -e '/Re-checking globbed directories/d' -e '/^ninja: no work to do\.$/d'
