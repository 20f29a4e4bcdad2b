#!/usr/bin/env bash
# The tour of run.sh with the sanitizer build: every view's picture differs from the clear colour
# in a share of its pixels (the overlay rows left out), no GL error is logged, the exit code is 0.
# Usage: tour_test.sh <repository> <viewer> <sample-data program> <run dir>
set -euo pipefail
root="$1" viewer="$2" samples="$3" dir="$4"
source "$root/scripts/tour.sh"
# The driver draws on the viewer's thread, so the leak check at exit can stop the program.
export LP_NUM_THREADS=0
qv_prepare_sample_run "$dir" "$samples"
qv_tour "$dir" "$viewer"

failed=0
count=0
for picture in "$dir"/view-*.png; do
  count=$((count + 1))
  share=$(convert "$picture" -crop 1024x600+0+100 +repage -fuzz 3% -fill black -opaque "rgb(51,102,51)" \
          -fill white +opaque black -colorspace gray -format "%[fx:mean]" info:)
  echo "tour: $(basename "$picture"): ${share} of the picture is drawn"
  if ! awk -v s="$share" 'BEGIN { exit !(s > 0.01) }'; then
    echo "tour: $(basename "$picture") shows only the clear colour"
    failed=1
  fi
done
[ "$count" -eq 6 ] || { echo "tour: $count pictures, not 6"; failed=1; }
if grep -q "openGL ERROR" "$dir/Error.txt"; then
  echo "tour: a GL error was logged"
  failed=1
fi
exit "$failed"
