#!/usr/bin/env bash
# with-desktop.sh COMMAND...: runs COMMAND on a private X server (Xvfb, a free display) with openbox and a
# wine prefix of its own (wine's desktop takes the display it was started with), for the Windows tests
# that need windows under wine; all three are ended afterwards.
set -euo pipefail
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
openbox_pid=
prefix=$(mktemp -d)
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"
openbox </dev/null >/dev/null 2>&1 &
openbox_pid=$!
export WINEPREFIX=$prefix
wineboot --init </dev/null >/dev/null 2>&1
"$@"
