#!/usr/bin/env bash
# Builds the agent and runs it against the local demo CRM server: installs what it needs, starts the
# demo server on 127.0.0.1, prepares a working directory with data.orvex (signed in as the demo
# account, working hours around the present moment) and the icons, and starts the agent on the
# user's display, or on a virtual one with a window manager and a tray when there is none. On the
# virtual display a demo driver (tools/demo-driver/) plays a user, so that activities are recorded and
# uploaded; the user's own display is left alone. Ctrl+C stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$PWD"

bash scripts/install-deps.sh
bash scripts/build.sh plain

work="${ORVEX_WORK_DIR:-$top/run}"
port="${ORVEX_DEMO_PORT:-8443}"
mkdir -p "$work/demo-server" "$work/screens"
cp -r icons "$work/"

# The user's display, or none: then a virtual one, with a demo driver playing a user on it.
own_display=yes
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    own_display=no
fi
# On the virtual display the idle limit is a minute, so that the driver's pause shows the idle cut soon.
idle_limit=300
[ "$own_display" = yes ] || idle_limit=60

pids=()
cleanup() {
    trap - INT TERM EXIT
    echo
    echo "Stopping what was started..."
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup INT TERM EXIT

# The demo CRM server on loopback; it makes its own CA and certificate on first start.
python3 tools/demo-server/demo_server.py --port "$port" --state-dir "$work/demo-server" \
    --demo-hours --set "inactivity_after=$idle_limit" >"$work/demo-server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    [ -f "$work/demo-server/ca.pem" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done
[ -f "$work/demo-server/ca.pem" ] || { echo "The demo server did not start; see $work/demo-server.log" >&2; exit 1; }

# A fresh data file: the demo account, short intervals so that activities show up within minutes.
./build/tools/datafile/orvex-datafile --out "$work/data.orvex" --force \
    --server "https://127.0.0.1:$port" --ca "$work/demo-server/ca.pem" \
    --company DEMO --login demo --key demo-key \
    --set change_act_after=3 --set min_act_length=5 --set send_act_interval=10 \
    --set wait_after_error=10 --set rest_timeout=5 --set dwnl_set_interval=600 \
    --set prac_cas_od=0 --set prac_cas_do=86399 --set "inactivity_after=$idle_limit"

# A display: the user's, or a virtual one with a window manager, a tray and a VNC view on loopback.
if [ "$own_display" = no ]; then
    display=":${ORVEX_DISPLAY_NUMBER:-77}"
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    export DISPLAY="$display"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    trayer --edge top --align right --widthtype request --height 24 --transparent false \
        >"$work/trayer.log" 2>&1 &
    pids+=($!)
    x11vnc -display "$display" -localhost -rfbport 5977 -nopw -forever -shared -quiet \
        >"$work/x11vnc.log" 2>&1 &
    pids+=($!)
    ( while sleep 10; do import -display "$display" -window root "$work/screens/latest.png" 2>/dev/null; done ) &
    pids+=($!)
    # The driver waits for the agent's window, then plays a user on this display alone.
    tools/demo-driver/demo_driver.sh --wait-for-window "Orvex Desktop App" >"$work/demo-driver.log" 2>&1 &
    pids+=($!)
    echo "No display was set: the agent runs on the virtual display $display."
    echo "  Watch it with a VNC viewer at 127.0.0.1:5977, or look at $work/screens/latest.png (every 10 s)."
    echo "  A demo driver plays a user there ($work/demo-driver.log): three xterms take turns in front"
    echo "  every 25 s with a little typing, then the keyboard rests for 90 s (idle limit: 60 s)."
    echo "  Within a minute or two the first activities reach the demo server and the status panel's"
    echo "  second dot turns green as each is sent; in each rest the first dot turns orange (idle)."
fi

echo "Demo server: https://127.0.0.1:$port (log: $work/demo-server.log; activities: $work/demo-server/)"
echo "Agent working directory: $work"
echo "Press Ctrl+C to stop everything."
cd "$work"
"$top/build/src/entry/orvex-desktop-app" &
pids+=($!)
wait "${pids[-1]}" || true
