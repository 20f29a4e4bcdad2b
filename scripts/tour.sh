# The sample run shared by run.sh and the tour test: the sample data tree and its default.cfg in
# a run directory, and a tour of every view with the viewer's own keys. Sourced; needs xdotool and
# ImageMagick's import, and DISPLAY set for the tour.

# qv_prepare_sample_run <run dir> <sample-data program>
qv_prepare_sample_run() {
  local RUN_DIR="$1" DATA_DIR="$1/data"
  rm -rf "$DATA_DIR"
  mkdir -p "$RUN_DIR"
  "$2" "$DATA_DIR"
  rm -f "$RUN_DIR"/view-*.png "$RUN_DIR"/Error.txt "$RUN_DIR"/Data.txt "$RUN_DIR"/Test.txt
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
}

# qv_tour <run dir> <viewer program>: runs the viewer in the run directory, visits every view,
# saves one picture per view as view-*.png there and ends it with ESC; returns its exit code.
qv_tour() {
  local RUN_DIR="$1" viewer_exe="$2"
  (
  cd "$RUN_DIR"
  "$viewer_exe" </dev/null &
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
  )
}
