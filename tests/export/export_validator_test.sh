#!/usr/bin/env bash
# `qv_export model` on every character of the sample tree (each edition-2 model with the
# animation the viewer attaches, every model of every edition-3 character archive with all its
# animations, each edition-4 model), judged by the Khronos glTF validator: 0 errors and 0
# warnings for each file; --gltf once per edition too. A model that does not load exits 1 and
# leaves no file; no run writes a sanitizer report.
# Usage: export_validator_test.sh <exporter> <sample-data program> <validator folder> <run dir>
set -euo pipefail
exporter="$1" samples="$2" validator="$3" dir="$4"
rm -rf "$dir"
mkdir -p "$dir/out"
"$samples" "$dir/data"

failed=0
problem() { echo "export validator: $1"; failed=1; }
sanitizer_report() { grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' "$1"; }

# export <name> <expected exit code> <arguments...>
export_one() {
  local name="$1" want="$2"
  shift 2
  local status=0
  "$exporter" model "$@" >"$dir/out/$name.stdout" 2>"$dir/out/$name.stderr" || status=$?
  [ "$status" -eq "$want" ] || { problem "$name: exit code $status, not $want"; tail -n 5 "$dir/out/$name.stderr"; }
  sanitizer_report "$dir/out/$name.stderr" && { problem "$name: a sanitizer report"; cat "$dir/out/$name.stderr"; }
  return 0
}

written=()
while IFS= read -r file; do
  name=$(basename "$file" .mdl)
  if [ "$name" = broken ]; then
    export_one "qv2-$name" 1 "$file" -o "$dir/out/qv2-$name.glb"
    [ ! -e "$dir/out/qv2-$name.glb" ] || problem "broken.mdl left a file"
    continue
  fi
  export_one "qv2-$name" 0 "$file" -o "$dir/out/qv2-$name.glb"
  written+=("$dir/out/qv2-$name.glb")
done < <(find "$dir/data/qv2" -name '*.mdl' | sort)

while IFS= read -r file; do
  name=$(basename "$file" .arc)
  numbers=$("$exporter" info "$file" 2>/dev/null | sed -n 's/^model numbers: //p')
  [ -n "$numbers" ] || { problem "$file: info names no model numbers"; continue; }
  for ((m = ${numbers%-*}; m <= ${numbers#*-}; m++)); do
    status=0
    "$exporter" info "$file" --model "$m" >/dev/null 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      export_one "qv3-$name-$m" 1 "$file" --model "$m" -o "$dir/out/qv3-$name-$m.glb"
      continue
    fi
    export_one "qv3-$name-$m" 0 "$file" --model "$m" -o "$dir/out/qv3-$name-$m.glb"
    written+=("$dir/out/qv3-$name-$m.glb")
  done
done < <(find "$dir/data/qv3" -name 'chr*.arc' | sort)

while IFS= read -r file; do
  name=$(basename "$file" .bin)
  status=0
  "$exporter" info "$file" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    export_one "qv4-$name" 1 "$file" -o "$dir/out/qv4-$name.glb"
    continue
  fi
  export_one "qv4-$name" 0 "$file" -o "$dir/out/qv4-$name.glb"
  written+=("$dir/out/qv4-$name.glb")
done < <(find "$dir/data/qv4" -name '*.bin' | sort)

# The .gltf form, with its .bin and .png files beside it.
export_one gltf-qv2 0 "$dir/data/qv2/chr/hero/hero.mdl" --gltf -o "$dir/out/gltf-qv2.gltf"
export_one gltf-qv4 0 "$dir/data/qv4/01_figure.bin" --gltf -o "$dir/out/gltf-qv4.gltf"
written+=("$dir/out/gltf-qv2.gltf" "$dir/out/gltf-qv4.gltf")
[ -f "$dir/out/gltf-qv2.bin" ] || problem "--gltf wrote no gltf-qv2.bin"

qv3_count=$(printf '%s\n' "${written[@]}" | grep -c '/qv3-' || true)
[ "$qv3_count" -ge 1 ] || problem "no edition-3 character was exported"
[ ${#written[@]} -ge 6 ] || problem "only ${#written[@]} characters were exported"
leftovers=$(find "$dir/out" -name '*.tmp-*' | head -n 3)
[ -z "$leftovers" ] || problem "temporary files left: $leftovers"

if ! node "$validator/validate.js" "${written[@]}" >"$dir/validator.txt" 2>&1; then
  problem "the validator reports errors or warnings"
fi
cat "$dir/validator.txt"
exit "$failed"
