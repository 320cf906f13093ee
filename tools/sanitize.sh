#!/usr/bin/env bash
# Runs the demo under the sanitizers, each build in a directory of its own
# (build-sanitize/, build-tsan/ beside build/), and fails on the first report.
#
#   tools/sanitize.sh              address, then thread
#   tools/sanitize.sh address      AddressSanitizer + UndefinedBehaviorSanitizer:
#                                  every test, then the real executable through
#                                  the whole timeline, captured to a temporary
#                                  directory
#   tools/sanitize.sh thread       ThreadSanitizer on the audio thread: the music
#                                  tests, a run on SDL's dummy audio driver and a
#                                  "-nosound" run with no audio driver at all
#   tools/sanitize.sh slice        the address build and three scenes captured
#                                  for a few hundred pictures each (quick)
#   tools/sanitize.sh extremes     the address build through the whole timeline
#                                  (on the benchmark's clock) with every scene's
#                                  numeric setting at a value nobody would
#                                  choose: huge, NaN, infinite, 0, tiny, past
#                                  32 and 16 bits, one value at a time
#
# Everything runs headless (SDL's offscreen video and dummy audio drivers).
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ASAN_DIR=${ZU_ASAN_DIR:-$ROOT_DIR/build-sanitize}
TSAN_DIR=${ZU_TSAN_DIR:-$ROOT_DIR/build-tsan}
source "$ROOT_DIR/scripts/packages.sh"
zu_install_packages cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev zlib1g-dev \
                    libgtest-dev libgmock-dev libbenchmark-dev

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A report ends the process with exit code 86, which nothing else uses.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=86:suppressions=$ROOT_DIR/tools/tsan.supp

WORK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zu-sanitize.XXXXXX")
trap 'rm -rf "$WORK_DIR"' EXIT

configure() {  # directory, ZU_SANITIZE value
  if [ ! -f "$1/build.ninja" ]; then
    cmake -S "$ROOT_DIR" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZU_SANITIZE="$2" >/dev/null
  fi
}

# Runs the demo with the given arguments and fails on a non-zero exit or on
# any sanitizer report in its output.
run_demo() {  # label, executable, arguments...
  local label=$1 log="$WORK_DIR/$1.log" status=0
  shift
  echo "sanitize: $label: $*"
  "$@" >"$log" 2>&1 || status=$?
  if ((status != 0)) || grep -qE 'runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: ThreadSanitizer' "$log"; then
    tail -n 60 "$log"
    echo "sanitize: $label failed (exit code $status)"
    exit 1
  fi
}

# The real executable's runs leave leak checking out: SDL loads and unloads
# system libraries of its own (its drivers' helpers), whose few hundred
# small allocations still held at exit are none of ours and cannot be told
# apart once their library is gone. The tests keep it.
DEMO_ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0

address() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR"
  (cd "$ASAN_DIR" && ctest --output-on-failure -j"$(nproc)")
  ASAN_OPTIONS=$DEMO_ASAN_OPTIONS run_demo timeline "$ASAN_DIR/zu-sirel" -capture "$WORK_DIR/timeline"
  rm -rf "$WORK_DIR/timeline"
}

slice() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR" --target zu-sirel
  local scene
  for scene in Computer Sirel Twister; do
    ASAN_OPTIONS=$DEMO_ASAN_OPTIONS run_demo "$scene" "$ASAN_DIR/zu-sirel" -scene "$scene" -frames 300 \
      -capture "$WORK_DIR/$scene"
    rm -rf "${WORK_DIR:?}/$scene"
  done
}

# What a user may type after "+set": the scenes must neither overflow nor
# read outside a buffer, whatever the number. Negative numbers cannot be
# given on the command line (a word starting with "-" is a command); the
# scenes' tests cover those.
extremes() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR" --target zu-sirel
  local names value name
  names=$(sed -n 's/.*kit::cvar("\([a-z0-9_]*\)", "[0-9][0-9.]*f\{0,1\}".*/\1/p' "$ROOT_DIR"/effects/*.cpp)
  for value in 3e38 nan inf 0 1e-30 3e9 70000; do
    local settings=()
    for name in $names; do settings+=(+set "$name" "$value"); done
    ASAN_OPTIONS=$DEMO_ASAN_OPTIONS run_demo "extremes-$value" "$ASAN_DIR/zu-sirel" -benchmark "${settings[@]}"
  done
}

thread() {
  configure "$TSAN_DIR" thread
  cmake --build "$TSAN_DIR" --target io_tests zu-sirel
  run_demo music-tests "$TSAN_DIR/tests/io_tests" --gtest_filter='Music*:SilentOutput*:ChunkSizes*'
  run_demo dummy-audio "$TSAN_DIR/zu-sirel" -frames 700
  SDL_AUDIODRIVER=no-such-driver run_demo silent-output "$TSAN_DIR/zu-sirel" -nosound -frames 700
}

parts=("$@")
((${#parts[@]})) || parts=(address thread)
for part in "${parts[@]}"; do
  case $part in
    address | thread | slice | extremes) "$part" ;;
    *) echo "usage: tools/sanitize.sh [address|thread|slice|extremes]..." >&2; exit 2 ;;
  esac
done
echo "sanitize: clean"
