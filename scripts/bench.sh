#!/usr/bin/env bash
# Builds every benchmark in the optimised build (build-release/) and runs each under a private
# Xvfb display, one after another, printing what each measures as ratios against its minimal
# reference, then one table of every ratio line with its aim where it has one, and the readers'
# time per byte at 1x, 4x and 16x of their data. Not a test: the figures depend on the machine and
# its load. The raw output is also kept in build-release/bench-output.txt.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

qv_install_packages
# The texture compressor the data writers call runs OpenMP threads, which by default spin a while
# after each image, competing with the timed work that follows: they sleep at once instead.
export OMP_WAIT_POLICY=passive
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
# "<subject>: <ratio> x <reference>"), from the output above, with its aim where it has one.
printf '\n== table (raw output above and in %s; ! marks a ratio above its aim)\n' "$raw"
awk '
  function aim(text) {
    if (text ~ /evaluation and skinning per frame/) return 1.3
    if (text ~ /the plain decoding loop|the plain loop reading and decoding/) return 1.5
    if (text ~ /uploading the same RGBA images/) return 1.3
    if (text ~ /reading the bytes and writing the same log messages/) return 2
    if (text ~ /keyboard and pointer queries/) return 1.1
    if (text ~ /(level|model|edition 4) frame \/ minimal frame$/) return 1.1
    if (text ~ /minimal GLX program/) return 1.2
    if (text ~ /time per byte at 16x/) return 1.3
    return ""
  }
  function row(subject, reference, ratio,   a) {
    gsub(/^[ \t]+|[ \t]+$/, "", subject)
    gsub(/^[ \t]+|[ \t]+$/, "", reference)
    a = aim(subject " / " reference)
    rows[++n] = sprintf("%-18s %-100s %8s %5s %s", bench, subject " / " reference, ratio, a,
                        (a != "" && ratio + 0 > a + 0) ? "!" : "")
  }
  /^== / { bench = $2; next }
  /^bench: .* ended with code/ { rows[++n] = sprintf("%-18s %-100s %8s", bench, substr($0, 8), "-"); next }
  /^growth of / { growth[++g] = sprintf("%-18s %s", bench, substr($0, 11)); next }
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
    if (!match(rest, /[:=][ \t]+-?[0-9]+(\.[0-9]+)?/)) next
    reference = substr(rest, 1, RSTART - 1)
    ratio = substr(rest, RSTART + 1, RLENGTH - 1)
    gsub(/[ \t]/, "", ratio)
    row(subject, reference, ratio)
  }
  END {
    printf "%-18s %-100s %8s %5s\n", "benchmark", "subject / reference", "ratio", "aim"
    for (i = 1; i <= n; ++i) print rows[i]
    printf "\n== growth: time per byte of each reader at 1x, 4x and 16x of its data\n"
    for (i = 1; i <= g; ++i) print growth[i]
  }
' "$raw"
