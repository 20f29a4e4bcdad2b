# The sample run shared by run.sh and the tour test: the sample data tree and its default.cfg in a
# run directory, and a tour of every view with the viewer's own keys. Sourced. The tour needs
# DISPLAY set (a 1024 x 768 screen), ImageMagick's import and compare, xwininfo, and the qv_keys
# program, which presses one key at a time through XTest.

# qv_write_sample_data <run dir> <sample-data program>: the sample data tree, made anew, in
# <run dir>/data.
qv_write_sample_data() {
  rm -rf "$1/data"
  mkdir -p "$1"
  "$2" "$1/data"
}

# qv_sample_config <data dir> <display lines>: a default.cfg for the sample data.
qv_sample_config() {
  # Test mode (the joint axes, the test actor and the archive directory listing) stays one line
  # away: o_test_mode 1. A single level moves o_movementrate x 10 units a second, a multi-level
  # view x 100: 0.5 crosses the 20-unit sample room in four seconds.
  cat <<CFG
$2
d_depthbuff 24
d_stencil 8
d_zdist 25000.0
d_screen_color 0.2 0.4 0.2
o_qv2_data_dir $1/qv2/
o_qv3_data_dir $1/qv3/
o_qv4_data_dir $1/qv4/
o_num_scenes 15
o_qv2_anim 1
o_test_mode 0
o_movementrate 0.5
CFG
}

# qv_prepare_sample_run <run dir> <sample-data program>: the sample data and a default.cfg for the
# tour's screen; no logs or pictures of an earlier tour.
qv_prepare_sample_run() {
  qv_write_sample_data "$1" "$2"
  rm -f "$1"/view-* "$1"/Error.txt "$1"/Data.txt "$1"/Test.txt "$1"/stderr.txt
  qv_sample_config "$1/data" "$(printf 'd_dispmode 2\nd_fullscreen 1\nd_refresh 60\nd_colordepth 32')" \
    >"$1/default.cfg"
}

# qv_tour_views <data dir>: the views of the tour in order, one a line: name|key|what the log
# shows when the key has loaded the view's sample file. The first view is the start view.
qv_tour_views() {
  cat <<VIEWS
1-edition2-level||
2-edition2-model|F4|qv2_model::loadData( ) - End load QV2 Model '$1/qv2/chr/hero/hero.mdl'
3-edition3-model|F10|QV3_Actor::loadModel - Loading '$1/qv3/chra.arc'
4-edition3-level|F4|SceneMap::loadArcScene - Loading '$1/qv3/bgaa.arc' - scene # 1
4b-edition3-level-bgcc|Control_L|SceneMap::loadArcScene - Loading '$1/qv3/bgcc.arc' - scene # 4
5-edition4|F11|qv4_model::loadData( $1/qv4/01_figure.bin ) - Loading file...
VIEWS
}

# The share of the pixels of two pictures' scene area (the overlay rows left out) whose colours
# differ.
qv_picture_difference() {
  local pixels
  pixels=$(compare -metric AE -fuzz 3% "$1[1024x600+0+100]" "$2[1024x600+0+100]" null: 2>&1 >/dev/null || true)
  awk -v p="${pixels%% *}" 'BEGIN { printf "%.4f\n", p / (1024 * 600) }'
}

# The share of a picture's scene area that is neither the clear colour nor black: what the frame
# drew. A window whose first frame is still being compiled shows black. Colours within the fuzz of
# black become black first, so each pixel counts 0 or 1.
qv_picture_drawn() {
  convert "$1" -crop 1024x600+0+100 +repage -fuzz 3% -fill black -opaque "rgb(51,102,51)" -opaque black \
    -fill white +opaque black -colorspace gray -format "%[fx:mean]" info:
}

# qv_tour <run dir> <viewer program> <qv_keys program>: runs the viewer in the run directory,
# visits every view, saves a picture of each as view-<name>.png and the log lines the view added
# as view-<name>.log, and ends the viewer with ESC. Returns the viewer's exit code, or 1 with a
# message naming the view it could not reach.
qv_tour() {
  local RUN_DIR="$1" viewer_exe="$2" keys="$3"
  (
  cd "$RUN_DIR"
  # Every wait is for what the viewer does; only a hang guard of minutes ends one that never comes.
  local log="$RUN_DIR/Error.txt" guard=600 guard_text="10 min"
  # What the viewer prints (its message boxes) is kept in stderr.txt and shown when it has ended.
  "$viewer_exe" </dev/null 2>"$RUN_DIR/stderr.txt" &
  local viewer=$!

  end_viewer() {
    "$keys" tap Escape 0.1 2>/dev/null || true
    local deadline=$((SECONDS + guard))
    while kill -0 "$viewer" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$viewer" 2>/dev/null; then
      echo "run: hang guard: ESC did not end the viewer within $guard_text" >&2
      kill "$viewer"
    fi
    local status=0
    wait "$viewer" || status=$?
    cat "$RUN_DIR/stderr.txt" >&2
    return "$status"
  }
  fail() {
    echo "run: $1" >&2
    end_viewer || true
    exit 1
  }

  # The window shows once the start view has loaded.
  local deadline=$((SECONDS + guard))
  until xwininfo -name "Quorvale 3 - Level Viewer" 2>/dev/null | grep -q IsViewable; do
    kill -0 "$viewer" 2>/dev/null || fail "the viewer ended before its window opened (see $RUN_DIR/Error.txt)"
    [ "$SECONDS" -lt "$deadline" ] || fail "hang guard: the viewer's window did not open within $guard_text"
    sleep 0.1
  done

  # A view is on the screen once its picture shows something drawn, differs from the previous
  # view's, and two pictures in a row agree: the frame that loaded it has been drawn.
  local previous="" logged=0
  shot() {
    local name="$1" picture="$RUN_DIR/view-$1.png" last="" deadline=$((SECONDS + guard))
    local settled=0 drawn=0
    while :; do
      import -window root "$picture.new.png"
      settled=0 drawn=0
      if [ -n "$last" ] && awk -v d="$(qv_picture_difference "$last" "$picture.new.png")" 'BEGIN { exit !(d < 0.001) }'; then
        settled=1
        if awk -v s="$(qv_picture_drawn "$picture.new.png")" 'BEGIN { exit !(s > 0.01) }'; then
          drawn=1
          [ -z "$previous" ] && break
          awk -v d="$(qv_picture_difference "$previous" "$picture.new.png")" 'BEGIN { exit !(d > 0.01) }' && break
        fi
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        [ "$settled" -eq 0 ] && fail "hang guard: view $name: the screen did not settle within $guard_text"
        [ "$drawn" -eq 0 ] && fail "hang guard: view $name: nothing but the clear colour or black was drawn within $guard_text"
        fail "hang guard: view $name: the screen did not settle on a picture other than $(basename "$previous") within $guard_text"
      fi
      mv "$picture.new.png" "$picture.last.png"
      last="$picture.last.png"
      sleep 0.3
    done
    mv "$picture.new.png" "$picture"
    rm -f "$picture.last.png"
    local size
    size=$(stat -c %s "$log" 2>/dev/null || echo 0)
    head -c "$size" "$log" 2>/dev/null | tail -c +$((logged + 1)) >"$RUN_DIR/view-$name.log"
    logged=$size
    previous="$picture"
    echo "run: view $name in $picture"
  }

  local name key marker
  while IFS='|' read -r name key marker; do
    if [ -n "$key" ]; then
      "$keys" hold "$key" "$log" "$marker" "$guard" ||
        fail "hang guard: view $name not reached: $key held, what it asks for did not load within $guard_text (no \"$marker\" in $log)"
    fi
    # Two animation steps, so the model pictures show a pose of their animation.
    case "$name" in
      *-model) "$keys" tap F6 0.2; sleep 0.3; "$keys" tap F6 0.2 ;;
    esac
    shot "$name"
  done < <(qv_tour_views "$RUN_DIR/data")

  local status=0
  end_viewer || status=$?
  echo "run: viewer ended with exit code $status; pictures in $RUN_DIR/view-*.png"
  exit "$status"
  )
}
