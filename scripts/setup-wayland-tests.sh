#!/usr/bin/env bash
# What the `wayland` tests need beyond the rest of the suite: a headless sway, foot terminals, wtype,
# KWin (kwin_wayland --virtual) with Qt's Wayland platform for its test windows, GNOME Shell, waybar as a
# tray host, and an unprivileged user to run them as (sway refuses to run as root). The tests call it;
# safe to run again: it goes to the package registry only when something is missing.
set -euo pipefail

user=orvex-wayland-test
packages=(sway foot wtype fonts-dejavu-core kwin-wayland qt6-wayland dbus-daemon)
# GNOME Shell runs headless for the GNOME adapter's tests (about 500 MB without the recommended packages).
packages+=(gnome-shell)
# waybar's tray is the StatusNotifierItem host of the tray test.
packages+=(waybar)

if [ "$(id -u)" -ne 0 ]; then
    echo "The wayland tests run sway as a user of their own; run them as root." >&2
    exit 1
fi

# Test programs running side by side call this at the same time; one installs, the others wait.
exec 9>/var/lock/orvex-wayland-test-setup.lock
flock 9

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
fi
