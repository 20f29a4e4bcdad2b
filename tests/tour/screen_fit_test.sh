#!/usr/bin/env bash
# run.sh's default.cfg for a screen opens the viewer on it: on private Xvfb screens of several
# sizes, among them 1280 x 1024, which has no 1024 x 768 mode, the viewer started with what
# qv_screen_fit writes shows a window of the expected size and ends on ESC with exit code 0 and
# no sanitizer report.
# Usage: screen_fit_test.sh <repository> <viewer> <sample-data program> <qv_keys> <qv_screen_fit> <run dir>
set -euo pipefail
root="$1" viewer="$2" samples="$3" keys="$4" fit="$5" dir="$6"
source "$root/scripts/setup.sh"
source "$root/scripts/tour.sh"
export LP_NUM_THREADS=0
qv_write_sample_data "$dir" "$samples"
trap qv_stop_xvfb EXIT

failed=0
problem() { echo "screen fit: $1"; failed=1; }
# Every wait is for what the viewer does; only a hang guard of minutes ends one that never comes.
guard=600 guard_text="10 min"

# screen size | the window's size | d_fullscreen
cases=(
  "1280x1024|1280x1024|1"
  "1920x1080|1280x1024|0"
  "1024x768|1024x768|1"
  "700x500|640x480|0"
)
for case in "${cases[@]}"; do
  IFS='|' read -r screen window fullscreen <<<"$case"
  qv_start_xvfb "$screen"
  lines=$("$fit")
  # A rate the display does not report is said to be unknown, never "0 Hz".
  ! grep -q " 0 Hz" <<<"$lines" || problem "$screen: a rate of 0 Hz written: $lines"
  qv_sample_config "$dir/data" "$lines" >"$dir/default.cfg"
  rm -f "$dir/Error.txt"
  grep -qx "d_fullscreen $fullscreen" "$dir/default.cfg" || problem "$screen: not d_fullscreen $fullscreen: $lines"
  (cd "$dir" && exec "$viewer" </dev/null 2>"$dir/stderr.txt") &
  pid=$!
  geometry=""
  deadline=$((SECONDS + guard))
  while [ "$SECONDS" -lt "$deadline" ]; do
    info=$(xwininfo -name "Quorvale 3 - Level Viewer" 2>/dev/null || true)
    if grep -q IsViewable <<<"$info"; then
      geometry="$(awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }' <<<"$info")"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$geometry" ] || ! kill -0 "$pid" 2>/dev/null || problem "$screen: hang guard: no window within $guard_text"
  [ "$geometry" = "$window" ] || problem "$screen: the window is '${geometry:-not shown}', not $window"
  # A few frames (the window takes keys once they run), then ESC.
  if kill -0 "$pid" 2>/dev/null && ! "$keys" frames 3 "$guard"; then
    problem "$screen: hang guard: 3 frames were not drawn within $guard_text"
  fi
  "$keys" tap Escape 0.1 || true
  deadline=$((SECONDS + guard))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    problem "$screen: hang guard: ESC did not end the viewer within $guard_text"
    kill "$pid"
  fi
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || problem "$screen: the viewer ended with exit code $status: $(cat "$dir/stderr.txt")"
  if grep -qE "Sanitizer|runtime error" "$dir/stderr.txt"; then
    problem "$screen: a sanitizer report on stderr:"
    cat "$dir/stderr.txt"
  fi
  echo "screen fit: $screen: $(echo "$lines" | grep -v '^#' | tr '\n' ' ')-> window $geometry, exit code $status"
  qv_stop_xvfb
done
exit "$failed"
