#!/usr/bin/env bash
# cppcheck's warning, performance and portability checks over the project's own sources (the
# programs, the engine, the readers and the writers), with the defines and include paths of a
# build's compile commands. A finding that tests/cppcheck.supp does not list, with its reason,
# fails the run. Results per file are kept in a cache folder outside the repository, so a run after
# a small change checks only what changed.
# Usage: scripts/cppcheck.sh [build dir, default build/]
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$QV_ROOT/build}"
cache="${QV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvale-viewer}/cppcheck/$(printf '%s' "$QV_ROOT" | cksum | cut -d' ' -f1)"
mkdir -p "$cache"

commands="$cache/compile_commands.json"
python3 - "$build/compile_commands.json" "$QV_ROOT" "$commands" <<'PY'
import json, os, sys
source, root, out = sys.argv[1], sys.argv[2], sys.argv[3]
folders = ("QV_initial_loader", "Kestrun", "platform", "tools")
kept = [c for c in json.load(open(source))
        if os.path.relpath(c["file"], root).split(os.sep)[0] in folders]
json.dump(kept, open(out, "w"))
PY

log="$cache/findings.txt"
nice cppcheck --project="$commands" --enable=warning,performance,portability --std=c++20 \
  -j "$(nproc)" --quiet --inline-suppr --suppressions-list="$QV_ROOT/tests/cppcheck.supp" \
  --cppcheck-build-dir="$cache" --error-exitcode=1 \
  --template='{file}:{line}: {severity}: {id}: {message}' 2>"$log" && status=0 || status=$?
if [ "$status" -ne 0 ] || [ -s "$log" ]; then
  echo "cppcheck: findings not listed in tests/cppcheck.supp:" >&2
  cat "$log" >&2
  exit 1
fi
echo "cppcheck: no finding in $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$commands") files"
