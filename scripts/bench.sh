#!/usr/bin/env bash
# Builds every benchmark in the optimised build (build-release/) and runs each under a private
# Xvfb display, one after another, printing what each measures as ratios against its minimal
# reference. Not a test: the figures depend on the machine and its load.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

qv_install_packages
benches=(platform_bench qv2_map_bench qv2_model_bench qv3_scene_bench model_anim_bench qv4_load_bench
         qv4_draw_bench)
qv_build_release "${benches[@]}" >/dev/null

qv_start_xvfb
trap qv_stop_xvfb EXIT
work="$(mktemp -d /tmp/qv-bench-XXXXXX)"
cd "$work"
for bench in "${benches[@]}"; do
  exe="$(find "$QV_RELEASE_BUILD/benchmarks" -type f -name "$bench" -perm -u+x | head -n 1)"
  printf '\n== %s\n' "$bench"
  "$exe" || echo "bench: $bench ended with code $?"
done
rm -rf "$work"
