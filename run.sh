#!/usr/bin/env bash
# Sets everything up and runs the viewer on the project's own sample data, in run/.
# The optimised build (build-release/) writes the sample data tree into run/data. With an X display
# the viewer is yours to fly, in run/; without one it runs a tour of every view in run/tour/ on a
# private Xvfb, saves one picture per view as run/tour/view-*.png and ends with ESC.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_build_release qv_viewer qv_export qv_sample_data qv_keys qv_screen_fit

source "$QV_ROOT/scripts/tour.sh"
RUN_DIR="$QV_ROOT/run"

if [ -n "${DISPLAY:-}" ]; then
  qv_write_sample_data "$RUN_DIR" "$QV_RELEASE_BUILD/qv_sample_data"
  # Written once, to fit this screen; a file you edited stays as it is.
  if [ ! -f "$RUN_DIR/default.cfg" ]; then
    display_lines=$("$QV_RELEASE_BUILD/qv_screen_fit")
    qv_sample_config "$RUN_DIR/data" "$display_lines" >"$RUN_DIR/default.cfg"
    echo "run: wrote $RUN_DIR/default.cfg for this screen"
  else
    echo "run: using $RUN_DIR/default.cfg as it is (delete it to have one written for this screen)"
  fi
  cd "$RUN_DIR"
  exec "$QV_RELEASE_BUILD/qv_viewer"
fi

qv_start_xvfb
trap qv_stop_xvfb EXIT
qv_prepare_sample_run "$RUN_DIR/tour" "$QV_RELEASE_BUILD/qv_sample_data"
qv_tour "$RUN_DIR/tour" "$QV_RELEASE_BUILD/qv_viewer" "$QV_RELEASE_BUILD/qv_keys"
