#!/usr/bin/env bash
# Installs the Debian packages the build, the viewer and the tests need, when any is missing,
# then configures and builds. Sourced by run.sh and test.sh.
set -euo pipefail

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# build/: the tests' build, with the sanitizers. build-release/: the optimised build users run.
QV_BUILD="$QV_ROOT/build"
QV_RELEASE_BUILD="$QV_ROOT/build-release"

QV_PACKAGES=(
  cmake g++ make
  libgtest-dev
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  libx11-dev libxrandr-dev libxtst-dev
  zlib1g-dev
  libfontconfig-dev libfreetype-dev fonts-liberation2
  xvfb x11-utils
  khronos-api libglm-dev imagemagick
  clang libclang-rt-14-dev libsquish-dev
  perl lintian dpkg-dev
  libtinygltf-dev nlohmann-json3-dev libstb-dev libassimp-dev nodejs
  cppcheck python3
)

# Once every package was found installed, a stamp of the list spares later runs the query: it
# holds until the list changes or the package database does (an install or a removal since).
QV_PACKAGES_STAMP="$QV_ROOT/build-release/.packages-checked"
qv_install_packages() {
  local list="${QV_PACKAGES[*]}"
  if [ -f "$QV_PACKAGES_STAMP" ] && [ "$QV_PACKAGES_STAMP" -nt /var/lib/dpkg/status ] &&
    [ "$(cat "$QV_PACKAGES_STAMP")" = "$list" ]; then
    return 0
  fi
  local missing=()
  local pkg
  # One query for the whole list: a package it does not know is missing too.
  local installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${QV_PACKAGES[@]}" 2>/dev/null |
    awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
  for pkg in "${QV_PACKAGES[@]}"; do
    grep -qxF "$pkg" <<<"$installed" || missing+=("$pkg")
  done
  # Debian's npm, unless the installed nodejs brings an npm of its own (a nodejs from outside
  # Debian does, and refuses Debian's beside it).
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
      echo "setup: installing ${missing[*]} through sudo" >&2
      sudo=(sudo)
    else
      echo "setup: installing ${missing[*]}" >&2
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  mkdir -p "$(dirname "$QV_PACKAGES_STAMP")"
  printf '%s' "$list" >"$QV_PACKAGES_STAMP"
}

# The Khronos glTF validator the exporter's tests run, from the npm registry into the project's
# own tools/gltf_validator/node_modules, at the versions and checksums its package-lock.json names.
# Once installed it is left alone until the lock file changes; a reinstall takes the packages from
# npm's own cache when they are there (the lock names each one's address, so no registry lookup).
QV_GLTF_VALIDATOR="$QV_ROOT/tools/gltf_validator"
qv_install_gltf_validator() {
  local stamp="$QV_GLTF_VALIDATOR/node_modules/.package-lock.json"
  if [ -f "$stamp" ] && [ "$stamp" -nt "$QV_GLTF_VALIDATOR/package-lock.json" ]; then
    return 0
  fi
  (cd "$QV_GLTF_VALIDATOR" && npm ci --prefer-offline --no-audit --no-fund)
}

# QV_WERROR=ON in the environment (CI sets it) makes a compiler warning in the project's own code
# fail the builds below; the setting is written into their build trees.
qv_werror_flag() {
  [ -n "${QV_WERROR:-}" ] && echo "-DQV_WERROR=$QV_WERROR"
  return 0
}

# The sanitizer build of everything, tests included.
qv_build() {
  if [ ! -f "$QV_BUILD/CMakeCache.txt" ] || [ -n "${QV_WERROR:-}" ]; then
    cmake -S "$QV_ROOT" -B "$QV_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON $(qv_werror_flag)
  fi
  cmake --build "$QV_BUILD" -j "$(nproc)"
}

# qv_sources_unchanged_since <stamp>: true when no file or folder of the source tree (the build
# trees, run/ and .git left out) and no installed package changed after the stamp was written.
qv_sources_unchanged_since() {
  [ -f "$1" ] && [ "$1" -nt /var/lib/dpkg/status ] || return 1
  local newer
  newer=$(find "$QV_ROOT" \( -path "$QV_ROOT/build*" -o -path "$QV_ROOT/run" -o -path "$QV_ROOT/.git" -o -name node_modules \) -prune \
    -o -newer "$1" -print -quit)
  [ -z "$newer" ]
}

# The optimised build without sanitizers; only the targets named (default: the viewer, the
# exporter and the sample-data writer) are built: the benchmarks share the tests' support code.
# The build system itself takes seconds to find nothing to do (with Make, a process per target to
# check its dependencies), so a stamp per list of targets, written after each build of them,
# spares that while nothing in the source tree changed since.
qv_build_release() {
  local targets=("$@")
  [ ${#targets[@]} -eq 0 ] && targets=(qv_viewer qv_export qv_sample_data)
  local stamp
  stamp="$QV_RELEASE_BUILD/.built-$(printf '%s ' "${targets[@]}" | md5sum | cut -c1-16)"
  if [ -z "${QV_WERROR:-}" ] && [ -f "$QV_RELEASE_BUILD/CMakeCache.txt" ] && qv_sources_unchanged_since "$stamp"; then
    return 0
  fi
  rm -f "$stamp" "$QV_RELEASE_BUILD"/.build-started-*
  if [ ! -f "$QV_RELEASE_BUILD/CMakeCache.txt" ] || [ -n "${QV_WERROR:-}" ]; then
    cmake -S "$QV_ROOT" -B "$QV_RELEASE_BUILD" -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF $(qv_werror_flag)
  fi
  # Written before the build starts: a file changed while it runs is newer, and the next run builds.
  local started
  started=$(mktemp "$QV_RELEASE_BUILD/.build-started-XXXXXX")
  cmake --build "$QV_RELEASE_BUILD" -j "$(nproc)" --target "${targets[@]}"
  mv "$started" "$stamp"
}

# qv_start_xvfb [width x height, default 1024x768]: starts Xvfb with one 24-bit screen of that size
# on a display number the server picks itself (so parallel runs never collide); sets DISPLAY and
# QV_XVFB_PID.
qv_start_xvfb() {
  QV_XVFB_PID=""
  local fifo size="${1:-1024x768}"
  fifo="$(mktemp -u /tmp/qv-xvfb-XXXXXX)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  local number=""
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ] || ! DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
    echo "setup: could not start Xvfb" >&2
    qv_stop_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}

qv_stop_xvfb() {
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
    QV_XVFB_PID=""
  fi
}

# qv_retry_end_to_end <build dir> [ctest arguments]: after a ctest run in <build dir> that failed.
# The end-to-end tests press real keys against the real program on a shared machine, so one that a
# busy moment made miss (or double) a key press gets one more run; any other failure is final. The
# tests that pass only then are named, so an intermittent fault stays in sight.
QV_PASSED_ON_SECOND_RUN=()
qv_retry_end_to_end() {
  local build="$1"
  shift
  local failed_log="$build/Testing/Temporary/LastTestsFailed.log"
  local -a failed=() end_to_end=() final=() retried=()
  mapfile -t failed < <(sed 's/^[0-9]*://' "$failed_log" 2>/dev/null)
  mapfile -t end_to_end < <(cd "$build" && ctest -N -L '^end_to_end$' | sed -n 's/^ *Test *#[0-9]*: //p')
  local name e2e e2e_name other
  for name in "${failed[@]}"; do
    e2e=0
    for e2e_name in "${end_to_end[@]}"; do [ "$name" = "$e2e_name" ] && e2e=1 && break; done
    if [ "$e2e" -eq 1 ]; then retried+=("$name"); else final+=("$name"); fi
  done
  if [ ${#failed[@]} -eq 0 ]; then
    echo "test: ctest failed without naming a failed test" >&2
    return 1
  fi
  if [ ${#final[@]} -gt 0 ]; then
    echo "test: failed (not run again: they do not drive the real program): ${final[*]}" >&2
    return 1
  fi
  echo "test: running the failed end-to-end tests a second time: ${retried[*]}"
  local second=0
  (cd "$build" && ctest --output-on-failure --rerun-failed "$@") || second=$?
  local -a still=()
  [ "$second" -ne 0 ] && mapfile -t still < <(sed 's/^[0-9]*://' "$failed_log" 2>/dev/null)
  local -a passed_second=()
  for name in "${retried[@]}"; do
    local again=0
    for other in "${still[@]}"; do [ "$name" = "$other" ] && again=1 && break; done
    [ "$again" -eq 0 ] && passed_second+=("$name")
  done
  QV_PASSED_ON_SECOND_RUN+=("${passed_second[@]}")
  if [ ${#passed_second[@]} -gt 0 ]; then
    echo "test: passed only on their second run (an intermittent fault or a busy machine): ${passed_second[*]}"
  fi
  if [ "$second" -ne 0 ]; then
    echo "test: failed twice: ${still[*]}" >&2
    return 1
  fi
  return 0
}
