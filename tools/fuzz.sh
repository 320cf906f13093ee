#!/usr/bin/env bash
# Fuzzes every reader with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on, in a build directory of its own
# (build-fuzz/ beside build/). Installs clang when it is missing.
#
#   tools/fuzz.sh [seconds-per-target] [target...]
#       every target (or the ones named) for the given time (default 10 s)
#   tools/fuzz.sh --runs N [target...]
#       every target (or the ones named) until it has run N inputs
#   tools/fuzz.sh --without-address [seconds | --runs N] [target...]
#       the same with UndefinedBehaviorSanitizer only, in build-fuzz-undefined/:
#       for the module target's long runs, which AddressSanitizer slows more
#       than ten times over (libopenmpt's allocations go through it)
#   tools/fuzz.sh seed
#       rewrites the seed corpora tests/fuzz/corpus/<target>/seed-* from the
#       generated pack (builds build/ first)
#
# Targets: pack asset image_library font palette model animation visibility console module.
# Each starts from tests/fuzz/corpus/<target>/, which it only reads; what it
# learns on the way collects in build-fuzz/corpus/<target>/, so a later run
# goes on from there. A finding stops that target, is kept in
# build-fuzz/findings/<target>/ and fails the run: replay it with
# build-fuzz/tests/fuzz/fuzz_<target> <file>, mend the reader and add the
# input to the reader's test table (and to the corpus, where the ordinary
# test run replays it). With --without-address all of these are under
# build-fuzz-undefined/ instead. A name that is no target is refused before
# anything is built.
set -euo pipefail

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_DIR=${ZU_FUZZ_DIR:-$ROOT_DIR/build-fuzz}
SANITIZERS=address,undefined
TARGETS=(pack asset image_library font palette model animation visibility console module)

if [ "${1:-}" = seed ]; then
  source "$ROOT_DIR/scripts/setup.sh"
  "$BUILD_DIR/tests/fuzz/zu-fuzz-seeds" "$BUILD_DIR/pack" "$ROOT_DIR/tests/fuzz/corpus"
  echo "fuzz: seeds written to tests/fuzz/corpus/"
  exit 0
fi

if [ "${1:-}" = --without-address ]; then
  FUZZ_DIR=${ZU_FUZZ_DIR:-$ROOT_DIR/build-fuzz-undefined}
  SANITIZERS=undefined
  shift
fi

limit=(-max_total_time=10)
describe="for 10 s"
if [ "${1:-}" = --runs ]; then
  [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "fuzz: --runs needs a number of inputs" >&2; exit 2; }
  limit=(-runs="$2")
  describe="for $2 inputs"
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$1")
  describe="for $1 s"
  shift
fi
if (($#)); then
  for target in "$@"; do
    if [[ ! " ${TARGETS[*]} " =~ " $target " ]]; then
      echo "fuzz: no target is called '$target'; the targets are ${TARGETS[*]}" >&2
      exit 2
    fi
  done
  TARGETS=("$@")
fi

source "$ROOT_DIR/scripts/packages.sh"
zu_install_packages clang libclang-rt-dev cmake ninja-build pkg-config libsdl2-dev libopenmpt-dev \
                    zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev

# Configured on every run, not only the first, so the sanitizers are always
# the ones asked for, even in a directory ZU_FUZZ_DIR names for both kinds.
CC=clang CXX=clang++ cmake -S "$ROOT_DIR" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZU_FUZZ=ON -DZU_FUZZ_SANITIZERS="$SANITIZERS" >/dev/null
cmake --build "$FUZZ_DIR" --target fuzzers

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

summary=()
failed=0
for target in "${TARGETS[@]}"; do
  corpus="$FUZZ_DIR/corpus/$target"
  findings="$FUZZ_DIR/findings/$target"
  log="$FUZZ_DIR/fuzz-$target.log"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target $describe"
  status=0
  # The readers' own complaints go to standard output, closed here
  # (close_fd_mask=1): printing them would cost more than the reading.
  "$FUZZ_DIR/tests/fuzz/fuzz_$target" "${limit[@]}" -timeout=25 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$ROOT_DIR/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if ((status != 0)); then
    tail -n 40 "$log"
    summary+=("$(printf '%-14s FINDING after %s executions: see %s' "$target" "${runs:-?}" "$findings")")
    failed=1
  else
    summary+=("$(printf '%-14s %12s executions, nothing found' "$target" "$runs")")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
exit $failed
