#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under a private Xvfb display.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

qv_install_packages
qv_install_gltf_validator
qv_build
# Static analysis of the project's own sources, on the build's compile commands.
"$QV_ROOT/scripts/cppcheck.sh" "$QV_BUILD"
# The optimised build beside it: the hostile-file test runs both viewers, the load and release
# cycles run once more there, and the freed-memory test (which counts the C library's page
# faults) decides there.
qv_build_release qv_viewer qv_export qv_sample_data load_release_cycle_tests viewer_freed_memory_tests

qv_start_xvfb
trap qv_stop_xvfb EXIT

# The software driver draws on as many threads as the machine has cores unless told; on the
# program's own thread a test draws the same on every machine, and the leak check at exit never
# meets a driver thread that is still ending.
export LP_NUM_THREADS=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$QV_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$QV_BUILD"
first_run=0
ctest --output-on-failure -j "$(nproc)" "$@" || first_run=$?
if [ "$first_run" -ne 0 ]; then
  qv_retry_end_to_end "$QV_BUILD" "$@"
fi
(cd "$QV_RELEASE_BUILD" && ctest --output-on-failure -R '^(load_release_cycle_tests|viewer_freed_memory_tests)$') ||
  qv_retry_end_to_end "$QV_RELEASE_BUILD" -R '^(load_release_cycle_tests|viewer_freed_memory_tests)$'

# Every reader of game files, fuzzed briefly from the writers' seeds; any finding fails the run.
"$QV_ROOT/scripts/fuzz.sh"

if [ ${#QV_PASSED_ON_SECOND_RUN[@]} -gt 0 ]; then
  echo "test: all passed; these end-to-end tests passed only on their second run: ${QV_PASSED_ON_SECOND_RUN[*]}"
fi
