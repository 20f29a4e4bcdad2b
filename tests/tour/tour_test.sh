#!/usr/bin/env bash
# The tour of run.sh with the sanitizer build. Each view's picture shows that view: the log lines
# of the view name the sample file its key loads and no other view's load after it, the picture
# differs from the previous view's and from the clear colour; no GL error is logged; the viewer
# ends with exit code 0 and no sanitizer report.
# Usage: tour_test.sh <repository> <viewer> <sample-data program> <qv_keys program> <run dir>
set -euo pipefail
root="$1" viewer="$2" samples="$3" keys="$4" dir="$5"
source "$root/scripts/tour.sh"
# The driver draws on the viewer's thread, so the leak check at exit can stop the program.
export LP_NUM_THREADS=0
qv_prepare_sample_run "$dir" "$samples"
status=0
qv_tour "$dir" "$viewer" "$keys" || status=$?

failed=0
problem() { echo "tour: $1"; failed=1; }
[ "$status" -eq 0 ] || problem "the tour ended with exit code $status"

mapfile -t views < <(qv_tour_views "$dir/data")
previous=""
for view in "${views[@]}"; do
  IFS='|' read -r name key marker <<<"$view"
  picture="$dir/view-$name.png" log="$dir/view-$name.log"
  if [ ! -f "$picture" ] || [ ! -f "$log" ]; then
    problem "view $name: no picture or log"
    continue
  fi
  # The view's own load, and after it none of another view.
  after=$(cat "$log")
  if [ -n "$marker" ]; then
    if ! grep -qF "$marker" "$log"; then
      problem "view $name: its log does not show \"$marker\""
    fi
    after=${after##*"$marker"}
  fi
  for other in "${views[@]}"; do
    IFS='|' read -r other_name _ other_marker <<<"$other"
    if [ -n "$other_marker" ] && [ "$other_name" != "$name" ] && [[ "$after" == *"$other_marker"* ]]; then
      problem "view $name: view $other_name's load came after it (\"$other_marker\")"
    fi
  done
  drawn=$(qv_picture_drawn "$picture")
  echo "tour: view $name: ${drawn} of the picture is drawn"
  awk -v s="$drawn" 'BEGIN { exit !(s > 0.01) }' || problem "view $name shows only the clear colour"
  if [ -n "$previous" ]; then
    changed=$(qv_picture_difference "$previous" "$picture")
    echo "tour: view $name: ${changed} of the picture differs from the view before"
    awk -v s="$changed" 'BEGIN { exit !(s > 0.01) }' || problem "view $name shows what the view before it showed"
  fi
  previous="$picture"
done
if grep -q "openGL ERROR" "$dir/Error.txt"; then
  problem "a GL error was logged"
fi
if grep -qE "Sanitizer|runtime error" "$dir/stderr.txt"; then
  problem "a sanitizer report on the viewer's stderr:"
  cat "$dir/stderr.txt"
fi
exit "$failed"
