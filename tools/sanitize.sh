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
#                                  32 and 16 bits, negative, one value at a
#                                  time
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
  local line="$label: $*"
  ((${#line} <= 200)) || line="${line:0:200}..."
  [ -n "${QUIET:-}" ] || echo "sanitize: $line"
  "$@" >"$log" 2>&1 || status=$?
  if ((status != 0)) || grep -qE 'runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: ThreadSanitizer' "$log"; then
    tail -n 60 "$log"
    echo "sanitize: $label failed (exit code $status)"
    exit 1
  fi
}

# SDL loads system libraries for its drivers and unloads them at the end;
# what they still hold would then look like leaks from an unknown place.
# tools/keep_loaded.c, preloaded, keeps them loaded, so leak checking stays on
# for the tests and the real runs alike (the sanitizer's runtime then does
# not come first among the libraries, which it allows when told).
keep_loaded() {  # build directory
  cc -shared -fPIC -O2 -o "$1/keep_loaded.so" "$ROOT_DIR/tools/keep_loaded.c"
  export LD_PRELOAD="$1/keep_loaded.so"
  export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
}

address() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR"
  keep_loaded "$ASAN_DIR"
  (cd "$ASAN_DIR" && ctest --output-on-failure -j"$(nproc)")
  run_demo timeline "$ASAN_DIR/zu-sirel" -capture "$WORK_DIR/timeline"
  rm -rf "$WORK_DIR/timeline"
}

slice() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR" --target zu-sirel
  keep_loaded "$ASAN_DIR"
  local scene
  for scene in Computer Sirel Twister; do
    run_demo "$scene" "$ASAN_DIR/zu-sirel" -scene "$scene" -frames 300 \
      -capture "$WORK_DIR/$scene"
    rm -rf "${WORK_DIR:?}/$scene"
  done
}

# What a user may type after "+set": the scenes must neither overflow nor
# read outside a buffer, whatever the number. A word starting with "-" would
# be taken for a command, but one starting with a space is not, and the
# number read from it skips the space: "+set x ' -1'" sets -1.
EXTREME_VALUES=(3e38 nan inf 0 1e-30 3e9 70000 " -1" " -3e38" " -70000")

numeric_settings() {  # prints "<scene> <cvar>" for every numeric setting
  local path base scene
  for path in "$ROOT_DIR"/effects/*.cpp; do
    base=$(basename "$path" .cpp)
    case $base in
      room_sirel) scene=RoomSirel ;;
      *) scene=${base^} ;;
    esac
    sed -n 's/.*kit::cvar("\([a-z0-9_]*\)", "[0-9][0-9.]*f\{0,1\}".*/\1/p' "$path" | sed "s/^/$scene /"
  done
}

extremes() {
  configure "$ASAN_DIR" ON
  cmake --build "$ASAN_DIR" --target zu-sirel
  keep_loaded "$ASAN_DIR"
  local value scene name runs=0
  # Every setting at once through the whole timeline...
  for value in "${EXTREME_VALUES[@]}"; do
    local settings=()
    while read -r scene name; do settings+=(+set "$name" "$value"); done < <(numeric_settings)
    run_demo "extremes-all-${value// /}" "$ASAN_DIR/zu-sirel" -benchmark "${settings[@]}"
  done
  # ...then each alone from its scene on (one setting can keep a scene from
  # reaching what another would do; settings shared with later scenes are
  # met there too).
  while read -r scene name; do
    for value in "${EXTREME_VALUES[@]}"; do
      QUIET=1 run_demo "extremes-$name-${value// /}" "$ASAN_DIR/zu-sirel" -benchmark -scene "$scene" \
        +set "$name" "$value"
      runs=$((runs + 1))
    done
  done < <(numeric_settings)
  echo "sanitize: extremes: $runs runs of one setting each, clean"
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
    address | thread | slice | extremes) ("$part") ;;  # each with its own environment
    *) echo "usage: tools/sanitize.sh [address|thread|slice|extremes]..." >&2; exit 2 ;;
  esac
done
echo "sanitize: clean"
