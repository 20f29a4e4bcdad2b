#!/usr/bin/env bash
# The stamps of scripts/setup.sh that spare a later run.sh its package query and its build: each
# holds while what it stands for is unchanged, and only then. dpkg-query, apt-get, cmake and npm
# are stand-ins that count their calls, in a source tree of the test's own.
# Usage: setup_stamps_test.sh <repository> <scratch dir>
set -euo pipefail
repo="$1" dir="$2"
rm -rf "$dir"
mkdir -p "$dir/bin"
source "$repo/scripts/setup.sh"

failed=0
problem() { echo "setup stamps: $1"; failed=1; }

calls="$dir/calls"
for tool in dpkg-query apt-get cmake npm; do
  cat >"$dir/bin/$tool" <<TOOL
#!/usr/bin/env bash
echo "$tool \$*" >>"$calls"
if [ "$tool" = dpkg-query ]; then
  for arg in "\$@"; do
    case "\$arg" in -*) ;; *) grep -qxF "\$arg" "$dir/not-installed" 2>/dev/null || echo "\$arg install ok installed" ;; esac
  done
fi
TOOL
  chmod +x "$dir/bin/$tool"
done
PATH="$dir/bin:$PATH"
count() { grep -c "^$1" "$calls" 2>/dev/null || true; }

# --- the package list's stamp
QV_PACKAGES_STAMP="$dir/packages-checked"
QV_PACKAGES=(one two three)
: >"$calls"
qv_install_packages
[ "$(count dpkg-query)" = 1 ] || problem "first check: $(count dpkg-query) queries, not one for the whole list"
[ -f "$QV_PACKAGES_STAMP" ] || problem "no stamp after every package was found"
: >"$calls"
qv_install_packages
[ "$(count dpkg-query)" = 0 ] || problem "second check queried again"
QV_PACKAGES+=(four)
qv_install_packages
[ "$(count dpkg-query)" = 1 ] || problem "a longer list was not checked"
echo two >"$dir/not-installed"
rm -f "$QV_PACKAGES_STAMP"
: >"$calls"
qv_install_packages 2>/dev/null
grep -q "^apt-get install -y --no-install-recommends two$" "$calls" || problem "the missing package was not installed: $(cat "$calls")"
rm -f "$dir/not-installed"
: >"$calls"
qv_install_packages
[ "$(count dpkg-query)" = 0 ] || problem "queried again after installing what was missing"

# --- the release build's stamp, in a source tree of the test's own
QV_ROOT="$dir/tree"
QV_RELEASE_BUILD="$QV_ROOT/build-release"
mkdir -p "$QV_ROOT/src/sub" "$QV_RELEASE_BUILD" "$QV_ROOT/build" "$QV_ROOT/run" "$QV_ROOT/.git"
echo a >"$QV_ROOT/src/a.cpp"
echo b >"$QV_ROOT/src/sub/b.cpp"
: >"$QV_RELEASE_BUILD/CMakeCache.txt"
unset QV_WERROR
# Everything written a minute ago, so that what a case changes now is newer than the stamp.
age_tree() { find "$QV_ROOT" -exec touch -d '-1 minute' {} +; }
builds() { count "cmake --build"; }

age_tree
: >"$calls"
qv_build_release qv_viewer qv_sample_data
[ "$(builds)" = 1 ] || problem "first build: $(builds) builds"
: >"$calls"
qv_build_release qv_viewer qv_sample_data
[ "$(builds)" = 0 ] || problem "nothing changed, yet it built"
qv_build_release qv_viewer
[ "$(builds)" = 1 ] || problem "another list of targets was taken as built"

# case | what it changes | whether the next run builds
cases=(
  "a file of the build trees, run/ or .git|touch $QV_ROOT/build/x $QV_ROOT/run/y $QV_ROOT/.git/z $QV_RELEASE_BUILD/w|0"
  "an edited source|touch $QV_ROOT/src/a.cpp|1"
  "a source deleted|rm $QV_ROOT/src/sub/b.cpp|1"
  "a source added|touch $QV_ROOT/src/c.cpp|1"
  "a warning setting|export QV_WERROR=ON|1"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name change expected <<<"$case"
  unset QV_WERROR
  qv_build_release qv_viewer qv_sample_data >/dev/null
  age_tree
  find "$QV_RELEASE_BUILD" -name '.built-*' -exec touch -d '-30 seconds' {} +
  eval "$change"
  : >"$calls"
  qv_build_release qv_viewer qv_sample_data >/dev/null
  [ "$(builds)" = "$expected" ] || problem "$name: $(builds) builds, not $expected"
done
unset QV_WERROR

[ "$failed" -eq 0 ] || exit 1
echo "setup stamps: every case passed"
