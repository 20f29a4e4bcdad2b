#!/usr/bin/env bash
# Sets everything up and runs the viewer on the project's own sample data, in run/.
# The optimised build (build-release/) writes the sample data tree into run/data and runs the
# viewer there. With an X display the viewer is yours to fly; without one it runs a tour of every
# view on a private Xvfb, saves one picture per view as run/view-*.png and ends with ESC.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_build_release

source "$QV_ROOT/scripts/tour.sh"
RUN_DIR="$QV_ROOT/run"
qv_prepare_sample_run "$RUN_DIR" "$QV_RELEASE_BUILD/qv_sample_data"

if [ -n "${DISPLAY:-}" ]; then
  cd "$RUN_DIR"
  exec "$QV_RELEASE_BUILD/qv_viewer"
fi

qv_start_xvfb
trap qv_stop_xvfb EXIT
qv_tour "$RUN_DIR" "$QV_RELEASE_BUILD/qv_viewer"
