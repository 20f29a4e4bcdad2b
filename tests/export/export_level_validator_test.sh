#!/usr/bin/env bash
# `qv_export level` on every edition-2 level of the sample tree, each map alone and each folder
# of maps whole, judged by the Khronos glTF validator: 0 errors and 0 warnings for each file.
# Every export exits 0 and writes no sanitizer report; no temporary file is left.
# Usage: export_level_validator_test.sh <exporter> <sample-data program> <validator folder> <run dir>
set -euo pipefail
exporter="$1" samples="$2" validator="$3" dir="$4"
rm -rf "$dir"
mkdir -p "$dir/out"
"$samples" "$dir/data" >/dev/null

failed=0
problem() { echo "export level validator: $1"; failed=1; }
sanitizer_report() { grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' "$1"; }

written=()
export_one() {
  local name="$1" input="$2" status=0
  "$exporter" level "$input" -o "$dir/out/$name.glb" >"$dir/out/$name.stdout" 2>"$dir/out/$name.stderr" || status=$?
  [ "$status" -eq 0 ] || { problem "$name: exit code $status"; tail -n 5 "$dir/out/$name.stderr"; }
  sanitizer_report "$dir/out/$name.stderr" && { problem "$name: a sanitizer report"; cat "$dir/out/$name.stderr"; }
  grep -q "^qv_export: wrote $dir/out/$name.glb: " "$dir/out/$name.stderr" || problem "$name: no summary line"
  written+=("$dir/out/$name.glb")
}

maps=0
while IFS= read -r file; do
  export_one "map-$(basename "$(dirname "$file")")-$(basename "$file" .map)" "$file"
  maps=$((maps + 1))
done < <(find "$dir/data/qv2" -name '*.map' | sort)
while IFS= read -r folder; do
  export_one "dir-$(basename "$folder")" "$folder"
done < <(find "$dir/data/qv2" -name '*.map' -printf '%h\n' | sort -u)

[ "$maps" -ge 8 ] || problem "only $maps maps in the sample tree"
leftovers=$(find "$dir/out" -name '*.tmp-*' | head -n 3)
[ -z "$leftovers" ] || problem "temporary files left: $leftovers"
if ! node "$validator/validate.js" "${written[@]}" >"$dir/validator.txt" 2>&1; then
  problem "the validator reports errors or warnings"
fi
cat "$dir/validator.txt"
exit "$failed"
