#!/usr/bin/env bash
# installer_test.sh SETUP_EXE: the Windows installer under wine, in a wine prefix of its own. A silent
# install with a server puts the programs in Program Files, the agent in the machine's Run key and the
# administrator's template in ProgramData; a silent uninstall removes the programs, the Run entry and
# the uninstall entry, and keeps a user's data folder and the template.
set -euo pipefail
setup=$(realpath "$1")
[ -f "$setup" ] || { echo "no installer at $1: run scripts/build-windows.sh package first"; exit 1; }

export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES='mscoree,mshtml='
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot --init </dev/null >/dev/null 2>&1

failures=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
not() { ! "$@"; }
run_key_value() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v 'Orvex Desktop App' 2>/dev/null |
        tr -d '\r' | grep -q 'orvex-desktop-app.exe'
}
uninstall_entry() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvexDesktopApp' >/dev/null 2>&1
}

drive=$WINEPREFIX/drive_c
program="$drive/Program Files/Orvex Desktop App"
preset="$drive/ProgramData/Orvex Desktop App/data.orvex"
user_folder="$drive/users/$(whoami)/AppData/Local/Orvex Desktop App"

# A CA file in a folder whose name has a space, as an administrator's may (wine quotes the argument).
mkdir -p "$drive/fleet setup"
openssl req -x509 -newkey rsa:2048 -nodes -keyout /dev/null -subj /CN=fleet-ca -days 1 \
    -out "$drive/fleet setup/ca.pem" 2>/dev/null
installed=0
wine "$setup" /S /SERVER=https://crm.example.test:8443 '/CA=C:\fleet setup\ca.pem' </dev/null || installed=$?
check "the installer ends with success" test "$installed" -eq 0
check "the agent is installed" test -f "$program/orvex-desktop-app.exe"
check "orvex-datafile is installed" test -f "$program/orvex-datafile.exe"
check "the Qt platform plugin is installed" test -f "$program/platforms/qwindows.dll"
check "the tray icons are installed" test -f "$program/icons/ico_32_color.ico"
check "the installed template is there" test -f "$program/template/data.orvex"
check "the administrator's template is made with the server" grep -q "crm.example.test" "$preset"
check "the administrator's template names the CA file" grep -q "fleet setup/ca.pem" "$preset"
check "the agent starts at each log-on (Run key)" run_key_value
check "the uninstall entry is there" uninstall_entry

# A user's data, as the agent makes it on its first start.
mkdir -p "$user_folder"
echo "a user's activities" >"$user_folder/data.orvex"

wine "$program/uninstall.exe" /S </dev/null
# The uninstaller runs from a copy of itself and returns at once: its work is waited for.
for _ in $(seq 150); do
    [ -e "$program" ] || break
    sleep 0.2
done
check "the programs are removed" test ! -e "$program"
check "the Run entry is removed" not run_key_value
check "the uninstall entry is removed" not uninstall_entry
check "the user's data is kept" grep -q "a user's activities" "$user_folder/data.orvex"
check "the administrator's template is kept" test -f "$preset"

echo "$((16 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
