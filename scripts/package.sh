#!/usr/bin/env bash
# Makes the Debian package dist/orvex-desktop-app_<version>_<arch>.deb from the plain build tree (building
# first what changed) with CPack, and checks it with lintian, which must report no errors.
#   bash scripts/package.sh [--no-build] [--build-dir DIR] [--out DIR]
# --no-build packages the build tree as it is (the package test does, inside a finished build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
out=dist
compile=yes
while [ $# -gt 0 ]; do
    case "$1" in
        --no-build) compile=no ;;
        --build-dir) build="$2"; shift ;;
        --out) out="$2"; shift ;;
        *) echo "usage: $0 [--no-build] [--build-dir DIR] [--out DIR]" >&2; exit 2 ;;
    esac
    shift
done

if [ "$compile" = yes ]; then
    bash scripts/install-deps.sh
    bash scripts/build.sh plain
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "$build is not a configured build tree" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# CPack installs the tree (stripped) into a staging folder of its own, computes the library dependencies
# with dpkg-shlibdeps and writes the package.
rm -rf "$build/_CPack_Packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$out" >/dev/null
deb="$(ls -t "$out"/orvex-desktop-app_*.deb | head -n 1)"
echo "Made $deb"

echo "lintian:"
lintian --fail-on error --info "$deb"
echo "lintian: no errors"
