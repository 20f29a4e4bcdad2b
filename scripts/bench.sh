#!/usr/bin/env bash
# Builds every benchmark in the optimised build (build-release/) and runs each under a private
# Xvfb display, one after another, printing what each measures as ratios against its minimal
# reference, then one table of every row the benchmarks must print, with its aim where it has
# one, the readers' time per byte at 1x, 4x and 16x, and the loads of the sample files as SHIFT
# steps through them. Not a test: the figures depend on the machine and its load. It exits 1 when
# a benchmark ends with an error (a subject that fails, or data a loader's bound cuts) or a row of
# the table is missing. The raw output is also kept in build-release/bench-output.txt.
#
# QV_BENCH_RAW=<file> checks that file as the raw output instead: nothing is built or run (the
# test of the table's checks feeds it made outputs).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

if [ -n "${QV_BENCH_RAW:-}" ]; then
  raw="$QV_BENCH_RAW"
else
  qv_install_packages
  # The texture compressor the data writers call runs OpenMP threads, which by default spin a while
  # after each image, competing with the timed work that follows: they sleep at once instead.
  export OMP_WAIT_POLICY=passive
  benches=(platform_bench qv2_map_bench qv2_model_bench qv3_scene_bench model_anim_bench qv4_load_bench
           qv4_draw_bench empty_frame_bench startup_bench view_frame_bench shift_step_bench export_bench)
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
fi

# The rows every run must print: the benchmark, the row's subject and reference as an extended
# regular expression on "<subject> / <reference>", and its aim where it has one. A ratio line is
# "<subject> / <reference>: <ratio>" or "... = <ratio>".
rows="$(cat <<'EOF'
qv2_map_bench	^load \(1x, [0-9]+ bytes.*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(4x, [0-9]+ bytes.*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(16x, [0-9]+ bytes.*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(64x, [0-9]+ bytes.*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(1x, textures half the file, .*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(4x, textures half the file, .*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \(16x, textures half the file, .*LoadMap / reading the bytes, widening the indices and writing the same log messages$	2
qv2_map_bench	^load \([0-9]+x\), log off.*LoadMap / reading the bytes$
qv2_map_bench	^load \([0-9]+x, textures half the file\), log off.*LoadMap / reading the bytes$
qv2_map_bench	^load \([0-9]+x\), first load / a repeated load$
qv2_map_bench	^load \([0-9]+x, textures half the file\), first load / a repeated load$
qv2_map_bench	^the edition-2 map load, time per byte at 16x / at 1x$
qv2_map_bench	^the edition-2 map load, textures half the file, time per byte at 16x / at 1x$
qv2_map_bench	^the edition-2 map load, time per byte at 16x / at 1x against its reference's$	1.3
qv2_map_bench	^the edition-2 map load, textures half the file, time per byte at 16x / at 1x against its reference's$	1.3
qv2_map_bench	^frame: RenderMap / minimal loop$
qv2_model_bench	^skinning and chain per frame .* / the GLM loop$
qv2_model_bench	^decoding a 1000-frame \.anm \(1x, .* / the plain loop reading and decoding it$	1.5
qv2_model_bench	^decoding a 4000-frame \.anm \(4x, .* / the plain loop reading and decoding it$	1.5
qv2_model_bench	^decoding a 16000-frame \.anm \(16x, .* / the plain loop reading and decoding it$	1.5
qv2_model_bench	^decoding a 1,000-frame \.anm / reading its bytes$
qv2_model_bench	^the same, read whole and decoded from memory / the plain loop$
qv2_model_bench	^edition-2 animation decoding, time per byte at 16x / at 1x$
qv2_model_bench	^edition-2 animation decoding, time per byte at 16x / at 1x against its reference's$	1.3
qv3_scene_bench	^load / read of the bytes$
qv3_scene_bench	^load \(1x, .* / reading the bytes into new arrays, decoding and uploading .*$	1.3
qv3_scene_bench	^load \(4x, .* / reading the bytes into new arrays, decoding and uploading .*$	1.3
qv3_scene_bench	^load \(16x, .* / reading the bytes into new arrays, decoding and uploading .*$	1.3
qv3_scene_bench	^load \([0-9]+x\), first load / a repeated load$
qv3_scene_bench	^the edition-3 scene load, time per byte at 16x / at 1x$
qv3_scene_bench	^the edition-3 scene load, time per byte at 16x / at 1x against its reference's$	1.3
qv3_scene_bench	^decode / plain loops writing the same bytes$
qv3_scene_bench	^render frame / minimal frame$
model_anim_bench	^decoding 1000 frames \(1x, .* / the plain decoding loop$	1.5
model_anim_bench	^decoding 4000 frames \(4x, .* / the plain decoding loop$	1.5
model_anim_bench	^decoding 16000 frames \(16x, .* / the plain decoding loop$	1.5
model_anim_bench	^evaluation and skinning per frame / GLM loop$	1.3
model_anim_bench	^decoding 1000 frames / reading their bytes$
model_anim_bench	^edition-3 animation decoding, time per byte at 16x / at 1x$
model_anim_bench	^edition-3 animation decoding, time per byte at 16x / at 1x against its reference's$	1.3
model_anim_bench	^actor load \(1x, .* / reading its bytes$
model_anim_bench	^actor load \(4x, .* / reading its bytes$
model_anim_bench	^actor load \(16x, .* / reading its bytes$
model_anim_bench	^actor load \(64x, .* / reading its bytes$	2
model_anim_bench	^actor load \([0-9]+x\), first load / a repeated load$
model_anim_bench	^edition-3 actor load, time per byte at 16x / at 1x$
model_anim_bench	^edition-3 actor load, time per byte at 16x / at 1x against its reference's$	1.3
qv4_load_bench	^load / reading the bytes and writing the same log messages$	2
qv4_load_bench	^load, log off \(lines formatted, none written\) / reading the bytes$
qv4_load_bench	^load \([0-9]+x\), first load / a repeated load$
qv4_load_bench	^the edition-4 model load, time per byte at 16x / at 1x$
qv4_load_bench	^the edition-4 model load, time per byte at 16x / at 1x against its reference's$	1.3
qv4_draw_bench	^skinning per frame / plain GLM loop$
qv4_draw_bench	^whole frame / minimal draw of skinned arrays$
empty_frame_bench	^viewer empty frame / bare GLX clear and swap$
empty_frame_bench	^viewer empty frame / bare GLX clear, one line and swap$
empty_frame_bench	^viewer empty frame / minimal frame drawing the same lines and glyphs$
empty_frame_bench	^viewer empty frame / the same with the viewer's keyboard and pointer queries$	1.1
startup_bench	^start-up to first frame / reading its data files$
startup_bench	^start-up to first frame / reading its data and every file it maps$
startup_bench	^start-up to first frame / a minimal GLX program loading and showing the same first frame$	1.2
view_frame_bench	^edition-2 level frame / minimal frame$	1.1
view_frame_bench	^edition-2 model frame / minimal frame$	1.1
view_frame_bench	^edition-3 model frame / minimal frame$	1.1
view_frame_bench	^edition-3 level frame / minimal frame$	1.1
view_frame_bench	^edition 4 frame / minimal frame$	1.1
export_bench	^export \(1x, .* / the same load, writing as many bytes$	1.5
export_bench	^export \(4x, .* / the same load, writing as many bytes$	1.5
export_bench	^export \(16x, .* / the same load, writing as many bytes$	1.5
export_bench	^the character export, time per byte at 16x / at 1x$
export_bench	^the character export, time per byte at 16x / at 1x against its reference's$	1.3
EOF
)"
# The lines of the SHIFT steps: each view's first load and its repeated loads.
steps="edition-2 level|edition-2 model|edition-3 level|edition-3 model|edition 4"

printf '\n== table (raw output above and in %s; ! marks a ratio above its aim)\n' "$raw"
status=0
printf '%s\n' "$rows" | awk -F'\t' -v raw="$raw" -v steps="$steps" '
  FNR == NR { wanted[++w] = $2; wantedBench[w] = $1; wantedAim[w] = $3; next }
  function trim(text) { gsub(/^[ \t]+|[ \t]+$/, "", text); return text }
  /^== / { bench = $0; sub(/^== /, "", bench); next }
  /^bench: .* ended with code/ { failed[++f] = $0; next }
  /^growth of / { growth[++g] = sprintf("%-18s %s", bench, substr($0, 11)); next }
  bench == "shift_step_bench" && /(the first load of the process|the first load repeated|a file shown before):/ { step[++s] = $0; next }
  {
    at = index($0, " / ")
    if (!at) next
    subject = substr($0, 1, at - 1)
    rest = substr($0, at + 3)
    if (!match(rest, /[:=][ \t]+-?[0-9]+(\.[0-9]+)?/)) next
    text = trim(subject) " / " trim(substr(rest, 1, RSTART - 1))
    ratio = substr(rest, RSTART + 1, RLENGTH - 1)
    gsub(/[ \t]/, "", ratio)
    for (i = 1; i <= w; ++i) {
      if (wantedBench[i] != bench || text !~ wanted[i]) continue
      seen[i] = 1
      a = wantedAim[i]
      rows[++n] = sprintf("%-18s %-100s %8s %5s %s", bench, text, ratio, a, (a != "" && ratio + 0 > a + 0) ? "!" : "")
      next
    }
    rows[++n] = sprintf("%-18s %-100s %8s %5s (not in the list of rows)", bench, text, ratio, "")
  }
  END {
    printf "%-18s %-100s %8s %5s\n", "benchmark", "subject / reference", "ratio", "aim"
    for (i = 1; i <= n; ++i) print rows[i]
    printf "\n== growth: time per byte of each reader at 1x, 4x and 16x of its data\n"
    for (i = 1; i <= g; ++i) print growth[i]
    printf "\n== the loads of the sample files: each view'"'"'s first load in a process of its own, the same load repeated, and a SHIFT press showing a file again\n"
    for (i = 1; i <= s; ++i) print step[i]
    bad = 0
    for (i = 1; i <= w; ++i)
      if (!seen[i]) { printf "bench: missing row of %s: %s\n", wantedBench[i], wanted[i]; bad = 1 }
    count = split(steps, view, "|")
    for (v = 1; v <= count; ++v)
      for (k = 1; k <= 3; ++k) {
        kind = k == 1 ? "the first load of the process" : k == 2 ? "the first load repeated" : "a file shown before"
        found = 0
        for (i = 1; i <= s; ++i) if (index(step[i], view[v] ", ") == 1 && index(step[i], kind)) found = 1
        if (!found) { printf "bench: missing line of shift_step_bench: %s, %s\n", view[v], kind; bad = 1 }
      }
    for (i = 1; i <= f; ++i) { print failed[i]; bad = 1 }
    exit bad
  }
' /dev/stdin "$raw" || status=$?
if [ "$status" -ne 0 ]; then
  echo "bench: the run is not whole (see the lines above)" >&2
  exit 1
fi
