#!/usr/bin/env bash
# Installs every Debian package the agent, its tools and its tests need. Safe to run again: it only
# goes to the package registry when something is missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ ccache clang-format pkg-config git
    qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev libsodium-dev libsqlite3-dev sqlite3
    libcurl4-openssl-dev nlohmann-json3-dev
    libxcb1-dev libxcb-res0-dev libxcb-xinput-dev libxcb-xkb-dev libgl-dev
    libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev
    libxcb-xtest0-dev xvfb openbox xdotool wmctrl xterm x11-utils x11-apps imagemagick trayer x11vnc
    # the read-only disk of the fault tests: an ext4 image on a loop device
    e2fsprogs mount
    # the Debian package: building, checking, launcher and autostart files
    dpkg-dev file lintian desktop-file-utils
    # demo server and certificates
    python3 openssl
    # fonts for the windows
    fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}; run this as root (or with sudo)." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
