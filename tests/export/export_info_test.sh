#!/usr/bin/env bash
# `qv_export info` on every file of the sample tree that the viewer reads: each exits 0, names
# its edition and kind, writes no sanitizer report and no log file into the working directory;
# with --log DIR the logs are in DIR alone. A damaged file exits 1 with the loader's line.
# Usage: export_info_test.sh <exporter> <sample-data program> <run dir>
set -euo pipefail
exporter="$1" samples="$2" dir="$3"
rm -rf "$dir"
mkdir -p "$dir/work" "$dir/logs"
"$samples" "$dir/data"
cd "$dir/work"

failed=0
problem() { echo "export info: $1"; failed=1; }
sanitizer_report() { grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' "$1"; }

mapfile -t files < <(find "$dir/data" -type f \( -name '*.map' -o -name '*.mdl' -o -name '*.anm' -o -name 'bg*.arc' \
  -o -name 'chr*.arc' -o -name '*.bin' \) | sort)
[ ${#files[@]} -ge 6 ] || problem "the sample tree holds only ${#files[@]} files the viewer reads"
kinds=""
for file in "${files[@]}"; do
  # The sample tree's damaged files do not load.
  want=0
  [[ "$(basename "$file")" == *broken* ]] && want=1
  status=0
  "$exporter" info "$file" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || { problem "$file: exit code $status, not $want"; cat err.txt; }
  sanitizer_report err.txt && { problem "$file: a sanitizer report"; cat err.txt; }
  grep -qx "file: $file" out.txt || problem "$file: no file line"
  [ "$want" -eq 0 ] || continue
  edition=$(sed -n 's/^edition: //p' out.txt)
  kind=$(sed -n 's/^kind: //p' out.txt)
  [ -n "$edition" ] && [ -n "$kind" ] || problem "$file: no edition or kind"
  kinds+="$edition $kind;"
done
for want in "2 map" "2 model" "2 animation" "3 scene archive" "3 character archive" "4 model"; do
  [[ "$kinds" == *"$want;"* ]] || problem "no sample file was described as edition $want"
done
leftovers=$(ls -A | grep -vxE 'out\.txt|err\.txt' || true)
[ -z "$leftovers" ] || problem "files written into the working directory: $leftovers"

# --log DIR: the logs there, none here.
rm -f out.txt err.txt
"$exporter" info "$dir/data/qv2/chr/hero/hero.mdl" --log "$dir/logs" >/dev/null 2>err.txt || problem "--log: exit code $?"
[ -f "$dir/logs/Test.txt" ] || [ -f "$dir/logs/Error.txt" ] || [ -f "$dir/logs/Data.txt" ] || problem "--log: no log in $dir/logs"
leftovers=$(ls -A | grep -vxE 'err\.txt' || true)
[ -z "$leftovers" ] || problem "--log: files written into the working directory: $leftovers"

# A character archive cut short: exit 1 and the loader's own line on stderr.
chr=$(printf '%s\n' "${files[@]}" | grep '/chr[^/]*\.arc$' | head -n1)
head -c 100 "$chr" >"$dir/chrcut.arc"
status=0
"$exporter" info "$dir/chrcut.arc" >out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || problem "a damaged archive: exit code $status, not 1"
grep -q 'ERROR' err.txt || { problem "a damaged archive: no loader line on stderr"; cat err.txt; }
sanitizer_report err.txt && { problem "a damaged archive: a sanitizer report"; cat err.txt; }
exit "$failed"
