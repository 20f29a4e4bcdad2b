#!/usr/bin/env bash
# Sets everything up and runs the viewer on the project's own sample data.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_build

"$QV_BUILD/qv_viewer"
