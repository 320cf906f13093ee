#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages that are
# missing, then configure (once) and build everything, the pack included.
# Sourced, so BUILD_DIR is visible to the caller.
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZU_BUILD_DIR:-$ROOT_DIR/build}

# xvfb gives the end-to-end tests a real X display to open a window on.
PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# Right after boot another apt-get (an unattended upgrade) often holds the
# package manager's locks; apt-get would then fail at once. A lock is held
# when its file's inode shows up in /proc/locks.
APT_LOCK_WAIT=600  # seconds
apt_lock_held() {
  local file inode
  for file in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock; do
    [ -e "$file" ] || continue
    inode=$(stat -c %i "$file")
    if grep -qE "[0-9a-f]+:[0-9a-f]+:${inode} " /proc/locks; then return 0; fi
  done
  return 1
}
wait_for_apt_lock() {
  local waited=0
  if ! apt_lock_held; then return; fi
  echo "setup: another package manager is at work; waiting for it to finish (at most ${APT_LOCK_WAIT} s)"
  while apt_lock_held && ((waited < APT_LOCK_WAIT)); do
    sleep 2
    waited=$((waited + 2))
  done
}

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # The lock timeout covers one taken between the wait and apt-get's start.
  apt_get=("${sudo_cmd[@]}" apt-get -o "DPkg::Lock::Timeout=${APT_LOCK_WAIT}")
  wait_for_apt_lock
  "${apt_get[@]}" update -qq
  wait_for_apt_lock
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${missing[@]}" >/dev/null
fi

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR"
