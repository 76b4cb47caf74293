#!/usr/bin/env bash
# The agent monitoring for an hour (or FOOTPRINT_MINUTES) on a private desktop with a focus change and
# typing every 5 s, next to the bare tray program: RSS each minute, then the footprint report. A
# measurement, not a test. Build the targets orvex-desktop-app, orvex-datafile and footprint_bare_tray
# first; extra arguments go to footprint.py (e.g. --agent, --keep).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 bench/footprint/footprint.py --minutes "${FOOTPRINT_MINUTES:-60}" --switch-every 5 \
    --sample-every 10 "$@"
