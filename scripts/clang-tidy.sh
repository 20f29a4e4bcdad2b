#!/usr/bin/env bash
# clang-tidy's static analyzer and bugprone checks over the readers (every edition folder,
# Kestrun/RecordReader, Kestrun/Tga), with the defines and include paths of a build's compile
# commands. Not part of CI: at about 25 s of processor time a file it would add a quarter of an
# hour to a two-core run. Whoever changes a reader runs it; it exits 1 on any finding.
# Usage: scripts/clang-tidy.sh [build dir, default build/] [source file ...]
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$QV_ROOT/build}"
[ $# -gt 0 ] && shift
# The readers' interfaces take many ints in a row, and sizes move between widths under explicit checks:
# those two checks speak of style, not of faults.
checks='-*,clang-analyzer-*,bugprone-*,-bugprone-easily-swappable-parameters,-bugprone-narrowing-conversions'
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(cd "$QV_ROOT" && ls QV_initial_loader/QV{2,3,4}_*/*.cpp QV_initial_loader/QV_Model_Anim/*.cpp \
                                            Kestrun/RecordReader/*.cpp Kestrun/Tga/*.cpp)
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" | (cd "$QV_ROOT" && xargs -P "$(nproc)" -n 4 nice clang-tidy -p "$build" --quiet \
  --checks="$checks" --header-filter="$QV_ROOT/(QV_initial_loader|Kestrun)/.*" \
  --extra-arg=-Wno-unknown-warning-option) >"$log" 2>/dev/null || true
if grep -q ': warning: \|: error: ' "$log"; then
  grep -A3 ': warning: \|: error: ' "$log"
  echo "clang-tidy: $(grep -c ': warning: \|: error: ' "$log") findings in ${#files[@]} files" >&2
  exit 1
fi
echo "clang-tidy: no finding in ${#files[@]} files"
