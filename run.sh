#!/usr/bin/env bash
# Sets everything up and runs the viewer on the project's own sample data, in run/.
# The optimised build (build-release/) writes the sample data tree into run/data and runs the
# viewer there. With an X display the viewer is yours to fly; without one it runs a tour of every
# view on a private Xvfb, saves one picture per view as run/view-*.png and ends with ESC.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_build_release

RUN_DIR="$QV_ROOT/run"
DATA_DIR="$RUN_DIR/data"
rm -rf "$DATA_DIR"
mkdir -p "$RUN_DIR"
"$QV_RELEASE_BUILD/qv_sample_data" "$DATA_DIR"

# Test mode (the joint axes, the test actor and the archive directory listing) stays one line away:
# o_test_mode 1.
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
o_num_scenes 15
o_qv2_anim 1
o_test_mode 0
o_movementrate 100.0
CFG

cd "$RUN_DIR"
if [ -n "${DISPLAY:-}" ]; then
  exec "$QV_RELEASE_BUILD/qv_viewer"
fi

qv_start_xvfb
trap qv_stop_xvfb EXIT
rm -f "$RUN_DIR"/view-*.png "$RUN_DIR"/Error.txt "$RUN_DIR"/Data.txt "$RUN_DIR"/Test.txt

"$QV_RELEASE_BUILD/qv_viewer" </dev/null &
viewer=$!

# Keys are polled a few times a second, and a frame that loads makes the next poll come early: tap
# a key briefly, again until the load it asks for shows in the log.
loads() { grep -c "$1" "$RUN_DIR/Error.txt" 2>/dev/null || true; }
press() {
  local key="$1" line="$2" before tries
  before=$(loads "$line")
  for tries in 1 2 3 4 5 6 7 8; do
    xdotool keydown "$key"; sleep 0.15; xdotool keyup "$key"; sleep 1
    [ "$(loads "$line")" -gt "$before" ] && return 0
  done
  echo "run: $key did not load '$line'" >&2
}
shot() { sleep 1; import -window root "$RUN_DIR/view-$1.png"; echo "run: view $1 in $RUN_DIR/view-$1.png"; }

tap() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 1; }

sleep 4
shot 1-edition2-level
press F4 "qv2_model::loadData( ) - End load"
tap F6
tap F6
shot 2-edition2-model
press F10 "QV3_Actor::loadModel - Loading"
tap F6
tap F6
shot 3-edition3-model
press F4 "SceneMap::loadArcScene - Loading"
shot 4-edition3-level
# Left CTRL: back from the first archive wraps to "bgcc.arc", whose scenes fill several slots.
press Control_L "bgcc.arc' - scene # 4"
shot 4b-edition3-level-bgcc
press F11 "qv4_model::loadData("
shot 5-edition4
xdotool key Escape
status=0
wait "$viewer" || status=$?
echo "run: viewer ended with exit code $status; pictures in $RUN_DIR/view-*.png"
exit "$status"
