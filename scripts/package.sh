#!/usr/bin/env bash
# Makes the Debian package of the optimised build (build-release/package/qv-viewer_<version>_<arch>.deb)
# and checks it as a user's machine would take it: lintian finds no error, its dependencies are
# declared, and unpacked into a scratch root (dpkg -x) its viewer answers --version and its
# sample writer writes the sample tree, each run from there in a directory of its own.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

qv_install_packages
qv_build_release qv_installed

package_dir="$QV_RELEASE_BUILD/package"
rm -f "$package_dir"/*.deb
(cd "$QV_RELEASE_BUILD" && cpack -G DEB -B "$package_dir" >/dev/null)
deb=$(ls "$package_dir"/qv-viewer_*.deb)
echo "package: $deb"

failed=0
problem() { echo "package: $1" >&2; failed=1; }

# Errors fail; warnings and notes are printed for the reader.
lintian --fail-on error --tag-display-limit 0 "$deb" || problem "lintian reports an error"

# Each entry of Depends by its package names alone (alternatives split, versions dropped); a needed
# item is met by any one of its names: the GL entry points come from libglx0 and libopengl0 when
# the programs link the vendor-neutral libraries, from libgl1 otherwise.
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | sed '/^$/d')
for needed in libc6 libstdc++6 libgl1/libglx0 libglu1-mesa libx11-6 libxrandr2 zlib1g libfreetype6 libfontconfig1 \
  libgl1-mesa-dri fonts-liberation2; do
  met=0
  for name in ${needed//\// }; do
    grep -qxF "$name" <<<"$depends_names" && met=1
  done
  [ "$met" -eq 1 ] || problem "Depends lacks $needed: $depends"
done

root=$(mktemp -d /tmp/qv-package-XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$QV_RELEASE_BUILD/CMakeCache.txt")
mkdir "$root/work"
answer=$(cd "$root/work" && "$root/usr/bin/qv_viewer" --version) || problem "qv_viewer --version failed"
[ "$answer" = "qv_viewer $version" ] || problem "qv_viewer --version printed '$answer', not 'qv_viewer $version'"
(cd "$root/work" && "$root/usr/bin/qv_sample_data" samples) || problem "qv_sample_data failed"
for file in qv2/base/room.map qv3/bgaa.arc qv4/01_figure.bin; do
  [ -s "$root/work/samples/$file" ] || problem "qv_sample_data wrote no $file"
done
pages=(qv_viewer qv_sample_data)
# The exporter, where this tree builds it, is in the package too.
if [ -x "$QV_RELEASE_BUILD/qv_export" ]; then
  pages+=(qv_export)
  (cd "$root/work" && "$root/usr/bin/qv_export" --help >/dev/null) || problem "qv_export --help failed"
fi
for page in "${pages[@]}"; do
  [ -s "$root/usr/share/man/man1/$page.1.gz" ] || problem "no manual page $page(1)"
done
[ -s "$root/usr/share/doc/qv-viewer/README.md" ] || problem "no README"

[ "$failed" -eq 0 ] || exit 1
echo "package: lintian clean of errors; its programs run from the unpacked package"
