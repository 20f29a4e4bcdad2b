#!/usr/bin/env bash
# `qv_export tree` over the sample tree and over a tree of 10 copies of it: every input in the
# report with its outcome, every export written, the sample tree's three damaged files (and only
# they) failed with their reason and the exit code 1; --jobs 1 and --jobs 8 write byte-identical
# files; a second run exports nothing and --force everything again; a file that cannot be read
# (a map made a FIFO, a model cut short) is reported failed while the others export; Ctrl-C stops
# the run with 130 and leaves no partial file. Workers are counted, not timed.
# Usage: export_tree_test.sh <exporter> <sample-data program> <run dir>
set -euo pipefail
exporter="$1" samples="$2" dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
"$samples" "$dir/data" >/dev/null

failed=0
problem() { echo "export tree: $1"; failed=1; }
sanitizer_report() { grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' "$1"; }

# tree <name> <expected exit code> <arguments...>
tree() {
  local name="$1" want="$2" status=0
  shift 2
  "$exporter" tree "$@" >"$dir/$name.stdout" 2>"$dir/$name.stderr" || status=$?
  [ "$status" -eq "$want" ] || { problem "$name: exit code $status, not $want"; tail -n 5 "$dir/$name.stderr"; }
  sanitizer_report "$dir/$name.stderr" && { problem "$name: a sanitizer report"; head -n 30 "$dir/$name.stderr"; }
  # Not a terminal: no progress line, one summary line last.
  grep -q $'\r' "$dir/$name.stderr" && problem "$name: a progress line without a terminal"
  tail -n 1 "$dir/$name.stderr" | grep -q '^qv_export: tree: ' || problem "$name: no summary line"
  return 0
}
count() { awk -F'\t' -v s="$1" '$1 == s' "$2" | wc -l; }
summary() { tail -n 1 "$dir/$1.stderr"; }

# The inputs the viewer's lists hold in the sample tree, each in the report.
tree one 1 "$dir/data" -o "$dir/one" --jobs 1
report="$dir/one/qv_export_report.txt"
[ -f "$report" ] || problem "no report"
while IFS= read -r file; do
  grep -qF "$file" "$report" || problem "the report leaves out $file"
done < <(find "$dir/data" \( -name '*.map' -o -name '*.mdl' -o -name '*.anm' -o -name '*.bin' -o -name 'bg*.arc' -o -name 'chr*.arc' \) | sort)
exported=$(count exported "$report")
[ "$exported" -ge 25 ] || problem "only $exported exports"
awk -F'\t' '$1 == "exported" { print $4 }' "$report" | while IFS= read -r out; do
  [ -s "$dir/one/$out" ] || echo "missing $out"
done | grep -q . && problem "an exported file is missing"
fails=$(awk -F'\t' '$1 == "failed" { print $5 }' "$report" | sed 's|.*/||' | sort | tr '\n' ' ')
[ "$fails" = "02_broken.bin broken.mdl chra.arc#3 " ] || problem "failed: '$fails', not the three damaged samples"
awk -F'\t' '$1 == "failed" && $6 == "" { exit 1 }' "$report" || problem "a failure without its reason"
summary one | grep -q "^qv_export: tree: $exported exported, .* 3 failed;" || problem "summary: $(summary one)"

# One worker and eight write the same bytes.
tree eight 1 "$dir/data" -o "$dir/eight" --jobs 8
diff -r "$dir/one" "$dir/eight" >/dev/null || problem "--jobs 1 and --jobs 8 differ: $(diff -rq "$dir/one" "$dir/eight" | head -n 3)"

# A second run exports nothing; --force everything again.
before=$(find "$dir/one" -name '*.glb' -newer "$report" | wc -l)
tree again 1 "$dir/data" -o "$dir/one" --jobs 8
summary again | grep -q "^qv_export: tree: 0 exported, .*$exported unchanged since the last run" || problem "second run: $(summary again)"
[ "$(find "$dir/one" -name '*.glb' -newer "$dir/eight/qv_export_report.txt" | wc -l)" -eq "$before" ] || problem "the second run rewrote files"
tree force 1 "$dir/data" -o "$dir/one" --jobs 8 --force
summary force | grep -q "^qv_export: tree: $exported exported, " || problem "--force: $(summary force)"

# Ten copies: every file of each.
mkdir -p "$dir/ten"
for i in $(seq 1 10); do cp -r "$dir/data" "$dir/ten/copy$i"; done
tree ten 1 "$dir/ten" -o "$dir/ten-out" --jobs 8
summary ten | grep -q "^qv_export: tree: $((10 * exported)) exported, .* 30 failed;" || problem "ten copies: $(summary ten)"

# Files that cannot be read: reported failed with their reason, the others exported.
cp -r "$dir/data" "$dir/bad"
rm "$dir/bad/qv2/base/room.map"
mkfifo "$dir/bad/qv2/base/room.map"
truncate -s 100 "$dir/bad/qv2/chr/red/red.mdl"
tree bad 1 "$dir/bad" -o "$dir/bad-out" --jobs 8
bad_report="$dir/bad-out/qv_export_report.txt"
grep -P '^failed\t.*room\.map\t.*not a regular file' "$bad_report" >/dev/null || problem "the FIFO map is not reported failed with its reason"
grep -P '^failed\t.*red\.mdl\t.*did not load' "$bad_report" >/dev/null || problem "the cut model is not reported failed with its reason"
[ "$(count exported "$bad_report")" -eq $((exported - 2)) ] || problem "the others did not all export"

# Ctrl-C once the first file is written: the run stops with 130, writes its report, and every
# file there is whole (a .glb's length field is its size); no temporary file is left.
"$exporter" tree "$dir/ten" -o "$dir/stop" --jobs 1 >/dev/null 2>"$dir/stop.stderr" &
pid=$!
until [ -n "$(find "$dir/stop" -name '*.glb' 2>/dev/null | head -n 1)" ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
kill -INT "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || problem "interrupted: exit code $status, not 130"
sanitizer_report "$dir/stop.stderr" && problem "interrupted: a sanitizer report"
[ -f "$dir/stop/qv_export_report.txt" ] || problem "interrupted: no report"
grep -q $'^not run\t' "$dir/stop/qv_export_report.txt" || problem "interrupted: the report names nothing not run"
leftovers=$(find "$dir/stop" -name '*.tmp-*' | head -n 3)
[ -z "$leftovers" ] || problem "interrupted: temporary files left: $leftovers"
while IFS= read -r glb; do
  size=$(stat -c %s "$glb")
  length=$(od -An -tu4 -j8 -N4 "$glb" | tr -d ' ')
  [ "$size" = "$length" ] || problem "interrupted: $glb is not whole ($size bytes, $length in its header)"
done < <(find "$dir/stop" -name '*.glb')

# Wrong calls.
status=0; "$exporter" tree -o "$dir/x" >/dev/null 2>&1 || status=$?; [ "$status" -eq 2 ] || problem "no tree: $status"
status=0; "$exporter" tree "$dir/data" >/dev/null 2>&1 || status=$?; [ "$status" -eq 2 ] || problem "no -o: $status"
status=0; "$exporter" tree "$dir/data" -o "$dir/x" --jobs 0 >/dev/null 2>&1 || status=$?; [ "$status" -eq 2 ] || problem "--jobs 0: $status"
exit "$failed"
