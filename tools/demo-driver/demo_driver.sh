#!/usr/bin/env bash
# Plays a user on an X display where nobody else works (the virtual display of scripts/run.sh), so that
# the agent has something to record: three xterms with distinct titles take turns in front, each for
# --turn seconds (25) with a little typing, and after each round the keyboard rests for --pause seconds
# (90), longer than the agent's idle limit, so that the idle cut shows. Runs until SIGTERM or Ctrl+C and
# closes its windows then. Needs xdotool and xterm.
#
#   DISPLAY=:77 tools/demo-driver/demo_driver.sh [--wait-for-window TITLE] [--turn SECONDS] [--pause SECONDS]
#
# --wait-for-window waits (up to two minutes) until a window of that exact title is shown, so that the
# first turn does not go to a window that is about to be mapped and take the focus.
set -euo pipefail

turn_seconds=25
pause_seconds=90
wait_for=""
while [ $# -gt 0 ]; do
    case "$1" in
        --turn) turn_seconds="$2"; shift 2 ;;
        --pause) pause_seconds="$2"; shift 2 ;;
        --wait-for-window) wait_for="$2"; shift 2 ;;
        -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "demo_driver: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -n "${DISPLAY:-}" ] || { echo "demo_driver: DISPLAY is not set" >&2; exit 2; }

say() { echo "[$(date +%H:%M:%S)] demo driver: $*"; }

# Titles and what is typed into each; the windows run cat, so nothing retitles them. Placed beside the
# middle of the screen, where the agent's window opens, so that its panel stays in sight.
titles=("Quarterly report - Editor" "Inbox - Mail" "Meeting notes")
geometries=("58x14+10+40" "58x14+10+330" "58x14+870+330")
lines=("Sales rose in the third quarter. " "Thanks, I will send the figures today. " "Next steps: review the plan. ")

children=()
windows=()
resting=""
close_windows() {
    for pid in "${children[@]}" $resting; do kill "$pid" 2>/dev/null || true; done
}
trap close_windows EXIT
trap 'exit 0' INT TERM

# Sleeps in a way a signal interrupts at once (bash runs its traps only between commands).
rest() {
    sleep "$1" &
    resting=$!
    wait "$resting" || true
    resting=""
}

# The first visible window of exactly this title, waiting up to $2 seconds; empty when none came.
window_titled() {
    local pattern deadline id
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$"
    deadline=$((SECONDS + $2))
    while [ $SECONDS -le $deadline ]; do
        id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)" || true
        [ -n "$id" ] && { echo "$id"; return; }
        rest 0.5
    done
}

if [ -n "$wait_for" ]; then
    [ -n "$(window_titled "$wait_for" 120)" ] || say "no window \"$wait_for\" appeared; starting anyway"
    # A window that has just appeared takes the focus a moment later; let that pass.
    rest 3
fi

for k in "${!titles[@]}"; do
    xterm -title "${titles[$k]}" -geometry "${geometries[$k]}" -e cat >/dev/null 2>&1 &
    children+=($!)
done
for k in "${!titles[@]}"; do
    window="$(window_titled "${titles[$k]}" 30)"
    [ -n "$window" ] || { say "the xterm \"${titles[$k]}\" did not appear"; exit 1; }
    windows+=("$window")
done
say "three windows open: ${titles[*]}"

# Brings a window to the front and waits (up to 5 s) until the window manager names it active. Not
# xdotool's --sync, which gives up when the window manager names no window for a moment in between.
bring_to_front() {
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return
        rest 0.1
    done
}

while true; do
    for k in "${!windows[@]}"; do
        say "\"${titles[$k]}\" in front for ${turn_seconds} s, typing"
        bring_to_front "${windows[$k]}"
        end=$((SECONDS + turn_seconds))
        # A few words every few seconds: the user is there all turn long.
        while [ $SECONDS -lt $end ]; do
            xdotool type --delay 80 "${lines[$k]}" >/dev/null 2>&1 || true
            rest 4
        done
        xdotool key Return >/dev/null 2>&1 || true
    done
    say "no input for ${pause_seconds} s: the agent cuts the activity at the last key press (idle)"
    rest "$pause_seconds"
done
