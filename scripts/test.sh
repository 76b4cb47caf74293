#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds the plain and the sanitizer trees, checks the
# formatting, runs every test of the plain tree, cross-builds the Windows agent and runs its tests under
# wine, runs the unit and scenario tests under ASan and UBSan and each fuzz target for 30 s, then builds
# and tests the agent again on Debian 13 in a root of its own (scripts/debian13.sh).
# Run as root: the package test installs the Debian package made from the plain tree, and purges it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

bash scripts/build.sh plain
cmake --build build --target format-check

# Tests that need an X server start their own Xvfb, and those labelled `wayland` their own headless sway
# or KWin or GNOME Shell with their own session bus (the packages and the test user come from
# scripts/setup-wayland-tests.sh, which those tests run); nothing here needs the user's display.
unset DISPLAY WAYLAND_DISPLAY

echo "== all tests (plain build)"
ctest --test-dir build --output-on-failure -j 2

# The Windows dependencies come from a cache outside the clone (/var/cache/orvex-windows-deps), built once
# per machine.
echo "== Windows build and tests (mingw-w64, wine)"
bash scripts/build-windows.sh ci

bash scripts/build.sh sanitize
echo "== unit and scenario tests (ASan + UBSan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j 2 -L 'unit|scenario'

echo "== fuzz targets, 30 s each (ASan + UBSan)"
bash scripts/fuzz.sh 30

# The Debian 13 root, its build tree and its ccache live in a cache outside the clone
# (/var/cache/orvex-debian13), made once per machine; on a Debian 13 machine the steps above are that stage.
if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" = bookworm ]; then
    echo "== Debian 13: build and tests in a root made with debootstrap"
    bash scripts/debian13.sh ci
fi
