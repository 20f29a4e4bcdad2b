#!/usr/bin/env bash
# bench.sh's checks of a run's raw output, fed made outputs (no benchmark is built or run): a
# whole output passes; a missing row, a missing line of the SHIFT steps and a benchmark that ended
# with an error each make it exit 1. The whole output is made from the script's own list of rows,
# one line a row with each pattern filled in, so a row added there needs nothing here.
# Usage: bench_checks_test.sh <repository> <work dir>
set -euo pipefail
root="$1" dir="$2"
bench="$root/scripts/bench.sh"
rm -rf "$dir"
mkdir -p "$dir"

# The rows' list (benchmark, pattern, aim) and the views of the SHIFT steps, as bench.sh has them.
rows=$(awk '/^rows="\$\(cat <<.EOF.$/ { on = 1; next } on && /^EOF$/ { exit } on' "$bench")
steps=$(sed -n 's/^steps="\(.*\)"$/\1/p' "$bench")
[ -n "$rows" ] && [ -n "$steps" ] || { echo "bench checks: no rows or steps found in $bench"; exit 1; }

# One ratio line a row, under its benchmark's header: the pattern's escapes taken literally, each
# number pattern a number and each wildcard a word.
printf '%s\n' "$rows" | awk -F'\t' -v steps="$steps" '
  {
    text = $2
    gsub(/^\^|\$$/, "", text)
    gsub(/\[0-9\]\+/, "123", text)
    gsub(/\.\*/, " any ", text)
    gsub(/\\/, "", text)
    if ($1 != bench) { printf "\n== %s\n", $1; bench = $1 }
    printf "%s: 0.95 (1.000 ms / 1.053 ms)\n", text
  }
  END {
    printf "\n== shift_step_bench\n"
    count = split(steps, view, "|")
    for (v = 1; v <= count; ++v) {
      printf "%s, the first load of the process: 1.000 ms and 10 page faults, its frame 1.000 ms and 0 page faults (FILE)\n", view[v]
      printf "%s, a SHIFT press showing a file shown before: 3 presses, 1.000 ms and 0 page faults each\n", view[v]
      printf "%s, the first load repeated: 1.000 ms and 0 page faults, its frame 1.000 ms and 0 page faults\n", view[v]
    }
  }' >"$dir/whole.txt"

failed=0
# check <case> <raw output> <exit code> [<line the output must hold>]
check() {
  local status=0
  QV_BENCH_RAW="$2" bash "$bench" >"$dir/$1.out" 2>&1 || status=$?
  if [ "$status" -ne "$3" ]; then
    echo "bench checks: $1: exit code $status, not $3"
    cat "$dir/$1.out"
    failed=1
  elif [ -n "${4:-}" ] && ! grep -qF -- "$4" "$dir/$1.out"; then
    echo "bench checks: $1: no \"$4\" in its output"
    cat "$dir/$1.out"
    failed=1
  fi
}

check whole "$dir/whole.txt" 0
if grep -q "(not in the list of rows)" "$dir/whole.out"; then
  echo "bench checks: whole: a made line matched none of the rows"
  failed=1
fi
# The first row of the edition-3 scene's benchmark left out.
awk '/^== qv3_scene_bench$/ { bench = 1; print; next } bench && !done { done = 1; next } { print }' \
  "$dir/whole.txt" >"$dir/missing-row.txt"
check missing-row "$dir/missing-row.txt" 1 "bench: missing row of qv3_scene_bench: ^load / read of the bytes$"
grep -v "^edition-2 model, the first load repeated:" "$dir/whole.txt" >"$dir/missing-step.txt"
check missing-step "$dir/missing-step.txt" 1 "bench: missing line of shift_step_bench: edition-2 model, the first load repeated"
# A benchmark that printed every row and then failed.
{ cat "$dir/whole.txt"; echo "bench: view_frame_bench ended with code 1"; } >"$dir/failed-bench.txt"
check failed-bench "$dir/failed-bench.txt" 1 "bench: view_frame_bench ended with code 1"
exit "$failed"
