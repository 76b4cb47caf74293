#!/usr/bin/env bash
# The Windows build, cross-compiled on Debian 12 with mingw-w64 and tested under wine. Run as root. The
# dependencies are built from Debian 12's source packages on any host (see prepare_sources).
#   scripts/build-windows.sh [deps|build|package|test|e2e|ci|all]   (default: all: deps, build, package)
# deps:  installs the toolchain, wine and NSIS, then builds Qt, SQLite, libsodium and curl from Debian's
#        source packages into a cache outside the clone (ORVEX_WINDOWS_DEPS, default
#        /var/cache/orvex-windows-deps), one folder per package version and recipe, reused by later runs.
# build: cross-builds the project into build-windows/.
# package: dist/orvex-desktop-app-VERSION-win64.zip and its NSIS installer (scripts/windows/package.sh).
# test:  runs its tests under wine (ctest -L windows), the installer's too (needs package).
# e2e:   the agent of the unpacked zip end to end under wine, from the Linux build's fixtures: configures
#        build/ with ORVEX_WINDOWS_DIST and runs its `windows` tests (needs package).
# ci:    all of the above in turn: what CI runs for Windows (the dependencies from the cache when warm).
# ORVEX_WINDOWS_QT names a Qt for Windows (mingw) installed elsewhere, used instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

step="${1:-all}"
cache="${ORVEX_WINDOWS_DEPS:-/var/cache/orvex-windows-deps}"
toolchain="$root/cmake/MingwToolchain.cmake"
jobs=2

install_packages() {
    local packages=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 wine nsis zip
        cmake ninja-build ccache pkg-config dpkg-dev autoconf automake libtool tcl
        qt6-base-dev qt6-base-dev-tools googletest
        # the desktop tests: a private X server with a window manager, a tray, focus and typing
        xvfb openbox tint2 xdotool
    )
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get -o DPkg::Lock::Timeout=600 update -qq
        apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

# Debian's source packages through a private source list, lists and package cache, so that the machine's
# own apt setup stays as it is.
apt_source() {
    local tool=$1
    shift
    "$tool" -o Dir::Etc::SourceList="$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" \
        -o DPkg::Lock::Timeout=600 "$@"
}

prepare_sources() {
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/downloads"
    # The same mirror as the machine's own packages, and always Debian 12's sources: the recipes are made
    # for its Qt 6.4 and the rest, whatever release the machine itself runs.
    local mirror=http://deb.debian.org/debian suite=bookworm
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    elif grep -qs '^deb ' /etc/apt/sources.list; then
        mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list)
    fi
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
        >"$cache/apt/sources.list.new"
    if ! cmp -s "$cache/apt/sources.list.new" "$cache/apt/sources.list" ||
        [ -z "$(find "$cache/apt/lists" -maxdepth 1 -name '*Sources' -mmin -1440)" ]; then
        mv "$cache/apt/sources.list.new" "$cache/apt/sources.list"
        apt_source apt-get update -qq
    fi
}

source_version() {
    apt_source apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# The cache folder of one dependency. Its name carries the source version and a digest of the recipe,
# the toolchain and the compiler, so that a change to any of them builds anew beside the old one.
dependency_prefix() {
    local package=$1 recipe="$root/scripts/windows/$1.sh" version digest
    version=$(source_version "$package")
    [ -n "$version" ] || { echo "no source package $package" >&2; return 1; }
    digest=$( (cat "$recipe" "$toolchain"; x86_64-w64-mingw32-g++-posix -dumpfullversion) |
        sha256sum | cut -c1-10)
    echo "$cache/${package}_${version}-$digest"
}

# Builds one dependency with its recipe scripts/windows/PACKAGE.sh unless the cache already holds it. A
# build that was cut short (the machine's session ended) goes on where it stopped.
build_dependency() {
    local package=$1 prefix
    prefix=$(dependency_prefix "$package")
    if [ -f "$prefix/.complete" ]; then
        echo "== $package: cached in $prefix"
        return
    fi
    echo "== $package: building into $prefix"
    local work="$cache/work/$package" started=$SECONDS version
    version=$(source_version "$package")
    if [ "$(cat "$work/.for" 2>/dev/null)" = "$prefix" ]; then
        echo "== $package: going on with the build left in $work"
    else
        rm -rf "$work"
        mkdir -p "$work"
        (cd "$cache/downloads" && apt_source apt-get source --download-only -qq "$package=$version" 2>/dev/null)
        dpkg-source -x "$cache/downloads/${package}_${version#*:}.dsc" "$work/src" >/dev/null
        echo "$prefix" >"$work/.for"
    fi
    rm -rf "$prefix"
    (
        export SRC="$work/src" PREFIX="$prefix" TOOLCHAIN="$toolchain" JOBS="$jobs"
        cd "$SRC"
        # Other builds share the machine's cores.
        nice -n 10 bash -euo pipefail "$root/scripts/windows/$package.sh"
    ) >"$cache/work/$package.log" 2>&1 || {
        tail -40 "$cache/work/$package.log" >&2
        echo "$package failed; the whole log is $cache/work/$package.log" >&2
        return 1
    }
    echo "$((SECONDS - started))" >"$prefix/.build-seconds"
    touch "$prefix/.complete"
    rm -rf "$work"
    echo "== $package: built in $((SECONDS - started)) s"
}

# The packages built here: Qt too unless ORVEX_WINDOWS_QT names one.
built_packages() {
    [ -n "${ORVEX_WINDOWS_QT:-}" ] || echo qt6-base
    echo sqlite3 libsodium curl nlohmann-json3
}

dependency_prefixes() {
    local prefixes=() package prefix
    [ -z "${ORVEX_WINDOWS_QT:-}" ] || prefixes+=("$ORVEX_WINDOWS_QT")
    for package in $(built_packages); do
        prefix=$(dependency_prefix "$package")
        [ -f "$prefix/.complete" ] || { echo "$package is not built yet: run $0 deps" >&2; return 1; }
        prefixes+=("$prefix")
    done
    (IFS=';'; echo "${prefixes[*]}")
}

deps() {
    install_packages
    # One run at a time builds into the cache: a second one waits, then finds what the first built.
    mkdir -p "$cache"
    exec 9>"$cache/lock"
    flock 9
    prepare_sources
    local package
    for package in $(built_packages); do
        build_dependency "$package"
    done
}

# The project for Windows in build-windows/: its libraries, programs and tests.
build() {
    local prefixes
    prefixes=$(dependency_prefixes) || exit 1
    # pkg-config reads only the dependencies' files, never the host's.
    local pkgconfig=${prefixes//;//lib/pkgconfig:}/lib/pkgconfig
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
    # CMake keeps the folders it found each package in: new dependency folders need a new configuration.
    if [ -f build-windows/CMakeCache.txt ] &&
        ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefixes" build-windows/CMakeCache.txt; then
        rm build-windows/CMakeCache.txt
    fi
    PKG_CONFIG_LIBDIR=$pkgconfig PKG_CONFIG_PATH='' cmake -S . -B build-windows -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefixes" \
        -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=OFF >/dev/null
    PKG_CONFIG_LIBDIR=$pkgconfig nice -n 5 cmake --build build-windows -j "$jobs"
}

# The Windows agent end to end: a test of the Linux build (tests/windows) that runs the unpacked zip.
e2e() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
    cmake -S . -B build -DORVEX_WINDOWS_DIST="$root/dist/orvex-desktop-app-$version-win64" >/dev/null
    nice -n 5 cmake --build build -j "$jobs" --target windows_e2e_agent_tests
    ctest --test-dir build -L windows --output-on-failure
}

windows_tests() {
    ctest --test-dir build-windows -L windows -j "$jobs" --output-on-failure
}

case "$step" in
    deps) deps ;;
    build) build ;;
    test) windows_tests ;;
    e2e) e2e ;;
    ci)
        started=$SECONDS
        deps && build && bash scripts/windows/package.sh build-windows dist && windows_tests && e2e
        echo "== Windows build and tests: $((SECONDS - started)) s"
        ;;
    package) bash scripts/windows/package.sh build-windows dist ;;
    all) deps && build && bash scripts/windows/package.sh build-windows dist ;;
    *) echo "usage: $0 [deps|build|package|test|e2e|ci|all]" >&2; exit 2 ;;
esac
