#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/), writes their seeds with the format writers and
# runs every target on QV_FUZZ_RUNS inputs (default 20000) from a fixed random seed, several at
# once: as many inputs on every machine, however fast. Exits non-zero on any finding, and when a
# target did not run all its inputs within the hang guard; a crashing input is kept as
# build-fuzz/run/<target>/crash-*.
# Usage: scripts/fuzz.sh [target ...]   (default: every target)
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_FUZZ_BUILD="$QV_ROOT/build-fuzz"
runs="${QV_FUZZ_RUNS:-20000}"
# Hang guards: a whole target's run, and one input (libFuzzer reports an input slower than that).
guard_seconds=1800
input_seconds=120

if [ ! -f "$QV_FUZZ_BUILD/CMakeCache.txt" ]; then
  cmake -S "$QV_ROOT" -B "$QV_FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$QV_FUZZ_BUILD" -j "$(nproc)" --target qv_fuzz_all qv_fuzz_seeds

seeds="$QV_FUZZ_BUILD/seeds"
rm -rf "$seeds"
"$QV_FUZZ_BUILD/qv_fuzz_seeds" "$seeds"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$QV_FUZZ_BUILD"/fuzz/fuzz_*; do targets+=("$(basename "$exe")"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_one() {
  local target="$1" run="$QV_FUZZ_BUILD/run/$1"
  rm -rf "$run"
  mkdir -p "$run/corpus"
  cd "$run"
  if "$QV_FUZZ_BUILD/fuzz/$target" -runs="$runs" -seed=1 -max_total_time="$guard_seconds" -timeout="$input_seconds" \
       -rss_limit_mb=2048 -max_len=1048576 -print_final_stats=0 corpus "$seeds/$target" >fuzz.log 2>&1; then
    local done
    done=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' fuzz.log | tail -n 1)
    if [ "${done:-0}" -lt "$runs" ]; then
      echo "fuzz: $target: hang guard: ${done:-no} of $runs inputs run within $((guard_seconds / 60)) min"
      return 1
    fi
    echo "fuzz: $target clean after $done inputs ($(grep -c . <(ls corpus)) in its corpus)"
  else
    echo "fuzz: $target FOUND A FAULT; see $run/fuzz.log"
    tail -n 40 fuzz.log
    return 1
  fi
}
export -f run_one
export QV_FUZZ_BUILD runs guard_seconds input_seconds seeds
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'
