#!/usr/bin/env bash
# Runs readers_alone on a fresh sample tree from an empty working directory, with no display.
# Usage: readers_alone_test.sh <readers_alone> <sample-data program> <run dir>
set -euo pipefail
program="$1" samples="$2" dir="$3"
rm -rf "$dir"
mkdir -p "$dir/run"
"$samples" "$dir/data"
status=0
(cd "$dir/run" && env -u DISPLAY "$program" "$dir/data") 2>"$dir/stderr.txt" || status=$?
cat "$dir/stderr.txt"
if grep -qE "Sanitizer|runtime error" "$dir/stderr.txt"; then
  echo "readers_alone: a sanitizer report on stderr"
  exit 1
fi
exit "$status"
