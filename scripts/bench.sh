#!/usr/bin/env bash
# Builds every benchmark in the optimised build (build-release/) and runs each under a private
# Xvfb display, one after another, printing what each measures as ratios against its minimal
# reference, then one table of every ratio line. Not a test: the figures depend on the machine and
# its load. The raw output is also kept in build-release/bench-output.txt.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

qv_install_packages
benches=(platform_bench qv2_map_bench qv2_model_bench qv3_scene_bench model_anim_bench qv4_load_bench
         qv4_draw_bench empty_frame_bench startup_bench view_frame_bench)
qv_build_release "${benches[@]}" >/dev/null

qv_start_xvfb
trap qv_stop_xvfb EXIT
work="$(mktemp -d /tmp/qv-bench-XXXXXX)"
raw="$QV_RELEASE_BUILD/bench-output.txt"
: >"$raw"
cd "$work"
for bench in "${benches[@]}"; do
  exe="$(find "$QV_RELEASE_BUILD/benchmarks" -type f -name "$bench" -perm -u+x | head -n 1)"
  printf '\n== %s\n' "$bench" | tee -a "$raw"
  { "$exe" || echo "bench: $bench ended with code $?"; } 2>&1 | tee -a "$raw"
done
cd /
rm -rf "$work"

# One row per ratio line, "<subject> / <reference>: <ratio>" (or "= <ratio>", or
# "<subject>: <ratio> x <reference>"), from the output above.
printf '\n== table (raw output above and in %s; ! marks a ratio above 1.2)\n' "$raw"
awk '
  function row(subject, reference, ratio) {
    gsub(/^[ \t]+|[ \t]+$/, "", subject)
    gsub(/^[ \t]+|[ \t]+$/, "", reference)
    rows[++n] = sprintf("%-18s %-72s %8s %s", bench, subject " / " reference, ratio, (ratio + 0 > 1.2) ? "!" : "")
  }
  /^== / { bench = $2; next }
  /^bench: .* ended with code/ { rows[++n] = sprintf("%-18s %-72s %8s", bench, substr($0, 8), "-"); next }
  # "<subject>: <ratio> x <reference>"
  match($0, /: +[0-9]+(\.[0-9]+)? x /) {
    ratio = substr($0, RSTART + 1, RLENGTH - 4)
    gsub(/[ \t]/, "", ratio)
    row(substr($0, 1, RSTART - 1), substr($0, RSTART + RLENGTH), ratio)
    next
  }
  {
    at = index($0, " / ")
    if (!at) next
    subject = substr($0, 1, at - 1)
    rest = substr($0, at + 3)
    if (!match(rest, /[:=][ \t]+[0-9]+(\.[0-9]+)?/)) next
    reference = substr(rest, 1, RSTART - 1)
    ratio = substr(rest, RSTART + 1, RLENGTH - 1)
    gsub(/[ \t]/, "", ratio)
    row(subject, reference, ratio)
  }
  END {
    printf "%-18s %-72s %8s\n", "benchmark", "subject / reference", "ratio"
    for (i = 1; i <= n; ++i) print rows[i]
  }
' "$raw"
