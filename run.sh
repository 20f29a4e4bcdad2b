#!/usr/bin/env bash
# Sets everything up and runs the viewer on the project's own sample data, in run/.
# With no X display it runs the viewer on a private Xvfb for a few seconds, saves a screenshot
# as run/screenshot.png and ends the viewer with ESC.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_build

RUN_DIR="$QV_ROOT/run"
DATA_DIR="$RUN_DIR/data"
mkdir -p "$DATA_DIR/qv2" "$DATA_DIR/qv3" "$DATA_DIR/qv4"

# The sample data directories hold no edition's files yet, so the viewer runs in test mode:
# the joint axes at the origin and the overlay.
cat >"$RUN_DIR/default.cfg" <<CFG
d_dispmode 2
d_fullscreen 1
d_refresh 60
d_colordepth 32
d_depthbuff 24
d_stencil 8
d_zdist 25000.0
d_screen_color 0.2 0.4 0.2
o_qv2_data_dir $DATA_DIR/qv2/
o_qv3_data_dir $DATA_DIR/qv3/
o_qv4_data_dir $DATA_DIR/qv4/
o_test_mode 1
o_movementrate 10.0
CFG

# The build carries the sanitizers: the GL driver's own leaks are not ours, and it draws on one
# thread so the leak check at exit can stop the program reliably.
export LSAN_OPTIONS="suppressions=$QV_ROOT/tests/lsan.supp:print_suppressions=0"
export LP_NUM_THREADS=0
cd "$RUN_DIR"

if [ -n "${DISPLAY:-}" ]; then
  exec "$QV_BUILD/qv_viewer"
fi

qv_start_xvfb
trap qv_stop_xvfb EXIT

"$QV_BUILD/qv_viewer" </dev/null &
viewer=$!
sleep 3
# Look down at the axes from the side, then step back from them (DOWN moves the eye backwards).
xdotool mousemove 482 404
sleep 0.5
xdotool keydown Down
sleep 0.4
xdotool keyup Down
sleep 1
import -window root "$RUN_DIR/screenshot.png"
xdotool key Escape
status=0
wait "$viewer" || status=$?
echo "run: viewer ended with exit code $status; screenshot in $RUN_DIR/screenshot.png"
exit "$status"
