#!/usr/bin/env bash
# The agent built and tested on Debian 13 (trixie) from a Debian 12 machine, in a root made with
# debootstrap. Run as root.
#   scripts/debian13.sh [root|shell|run COMMAND...|build|test|ci]   (default: ci)
# root:  makes the Debian 13 root unless the cache holds it: debootstrap --variant=minbase from the mirror
#        of the machine's own apt sources, into a cache outside the clone (ORVEX_DEBIAN13_CACHE, default
#        /var/cache/orvex-debian13), in a folder named after a digest of its recipe, so that a changed
#        recipe makes a new root beside the old one.
# build: inside the root, installs what the project needs with its own scripts/install-deps.sh and
#        scripts/setup-wayland-tests.sh, and builds the plain tree (scripts/build.sh plain); the build tree
#        and ccache live in the cache too, beside the root.
# test:  inside the root, the formatting check and the unit, scenario, integration, x11, wayland, faults
#        and package tests of that tree (the package test makes and installs the Debian 13 package).
# shell: a shell inside the root, with the same mounts, to look around; run: one command there, in /src
#        (e.g. scripts/debian13.sh run ctest --test-dir build -R Gnome).
# ci:    root, build and test in turn: what the test command runs.
# The clone is bound at /src inside the root; its build/ and dist/ there are folders of the cache, so the
# host's own trees stay as they are. Every mount lives in a mount namespace of its own and is also
# unmounted on the way out, failed or not.
set -euo pipefail
cd "$(dirname "$0")/.."
clone=$PWD

step="${1:-ci}"
cache="${ORVEX_DEBIAN13_CACHE:-/var/cache/orvex-debian13}"
suite=trixie

if [ "$(id -u)" -ne 0 ]; then
    echo "$0 makes and enters a root with debootstrap and chroot; run it as root." >&2
    exit 1
fi

# The machine's own mirror, so that Debian 13 comes from where Debian 12 does.
mirror() {
    local uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && grep -qs '^deb ' /etc/apt/sources.list; then
        uri=$(awk '$1 == "deb" && $2 !~ /^\[/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list)
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

# What makes the root: a change to any line here (or to the mirror) makes a new one.
root_recipe() {
    cat <<EOF
debootstrap --variant=minbase $suite $(mirror)
include: ca-certificates
sources: deb $(mirror) $suite main; deb $(mirror) $suite-updates main
EOF
}

root_dir() {
    echo "$cache/root-$(root_recipe | sha256sum | cut -c1-10)"
}

make_root() {
    local root started=$SECONDS
    root=$(root_dir)
    if [ -f "$root.complete" ]; then
        echo "== Debian 13 root: cached in $root"
        return
    fi
    command -v debootstrap >/dev/null || {
        export DEBIAN_FRONTEND=noninteractive
        apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap >/dev/null
    }
    echo "== Debian 13 root: making $root"
    mkdir -p "$cache"
    rm -rf "$root"
    debootstrap --variant=minbase --include=ca-certificates "$suite" "$root" "$(mirror)" \
        >"$root.log" 2>&1 || {
        tail -20 "$root.log" >&2
        echo "debootstrap failed; the whole log is $root.log" >&2
        return 1
    }
    printf 'deb %s %s main\ndeb %s %s-updates main\n' "$(mirror)" "$suite" "$(mirror)" "$suite" \
        >"$root/etc/apt/sources.list"
    # No services start inside the root when packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    mkdir -p "$root/src"
    touch "$root.complete"
    echo "== Debian 13 root: made in $((SECONDS - started)) s"
    # Roots of earlier recipes, with their build trees, give their room to this one.
    local old
    for old in "$cache"/root-*; do
        case "$old" in
            "$root" | "$root".*) ;;
            *) rm -rf "$old" ;;
        esac
    done
}

# Runs the rest of the step in a mount namespace of its own, so that no mount outlives it even when the
# script is killed; the trap unmounts them on an ordinary exit as well. One run at a time uses the cache:
# a second one waits.
enter_namespace() {
    if [ -z "${ORVEX_DEBIAN13_NAMESPACE:-}" ]; then
        ORVEX_DEBIAN13_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
    fi
    mkdir -p "$cache"
    exec 8>"$cache/lock"
    flock 8
}

mounted=()
unmount_all() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
        umount -l "${mounted[index]}" 2>/dev/null || true
    done
    mounted=()
}

# Mounts one thing and remembers it for unmount_all.
mount_one() {
    local target=${*: -1}
    mount "$@"
    mounted+=("$target")
}

mount_root() {
    local root=$1 work=$2
    trap unmount_all EXIT
    mkdir -p "$work/build" "$work/dist" "$work/ccache" "$clone/build" "$clone/dist" "$root/root/.cache/ccache"
    mount_one -t proc proc "$root/proc"
    mount_one --rbind /sys "$root/sys"
    mount_one --rbind /dev "$root/dev"
    mount_one -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount_one -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root/run/lock" "$root/run/user"
    chmod 1777 "$root/run/lock"
    mount_one -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount_one --bind "$clone" "$root/src"
    mount_one --bind "$work/build" "$root/src/build"
    mount_one --bind "$work/dist" "$root/src/dist"
    mount_one --bind "$work/ccache" "$root/root/.cache/ccache"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# Runs a command inside the root, in the clone, with a plain environment.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb CI="${CI:-}" CCACHE_MAXSIZE=2G \
        bash -c 'cd /src && "$@"' bash "$@"
}

build_in_root() {
    local root=$1
    in_root "$root" bash scripts/install-deps.sh
    in_root "$root" bash scripts/setup-wayland-tests.sh
    in_root "$root" nice -n 5 bash scripts/build.sh plain
}

test_in_root() {
    local root=$1
    in_root "$root" cmake --build build --target format-check
    in_root "$root" ctest --test-dir build --output-on-failure -j 2 \
        -L 'unit|scenario|integration|x11|wayland|faults|package'
}

# Mounts what the root needs once, then runs each action in it.
with_root() {
    local root work action
    root=$(root_dir)
    [ -f "$root.complete" ] || { echo "no Debian 13 root yet: run $0 root" >&2; return 1; }
    work="$root.work"
    mount_root "$root" "$work"
    for action in "$@"; do
        "$action" "$root"
    done
}

shell_in_root() {
    in_root "$1" bash -i
}

command_in_root() {
    in_root "$1" "${command[@]}"
}

case "$step" in
    root) enter_namespace "$@"; make_root ;;
    build) enter_namespace "$@"; with_root build_in_root ;;
    test) enter_namespace "$@"; with_root test_in_root ;;
    shell) enter_namespace "$@"; with_root shell_in_root ;;
    run) enter_namespace "$@"; command=("${@:2}"); with_root command_in_root ;;
    ci)
        enter_namespace "$@"
        started=$SECONDS
        make_root
        with_root build_in_root test_in_root
        echo "== Debian 13 build and tests: $((SECONDS - started)) s"
        ;;
    *) echo "usage: $0 [root|shell|run COMMAND...|build|test|ci]" >&2; exit 2 ;;
esac
