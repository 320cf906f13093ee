# zu_install_packages PACKAGE...: installs the Debian packages given that are
# not installed yet (with sudo when not run as root). Sourced by setup.sh and
# by the tools' scripts that need more (clang for the fuzzers).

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

zu_install_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then return; fi
  echo "setup: installing ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # The lock timeout covers one taken between the wait and apt-get's start.
  local apt_get=("${sudo_cmd[@]}" apt-get -o "DPkg::Lock::Timeout=${APT_LOCK_WAIT}")
  wait_for_apt_lock
  "${apt_get[@]}" update -qq
  wait_for_apt_lock
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${missing[@]}" >/dev/null
}
