#!/usr/bin/env bash
# package.sh BUILD_DIR DIST_DIR: the Windows programs of BUILD_DIR with what they load, as
#   DIST_DIR/orvex-desktop-app-VERSION-win64.zip  (unpacked: a folder the agent runs from as it is)
#   DIST_DIR/orvex-desktop-app-VERSION-win64-setup.exe  (the NSIS installer, per machine)
# The DLLs are found by reading each program's and plugin's imports: those in Qt's and the compiler's
# folders are shipped, the rest are the system's. The template data.orvex is made by the Windows
# orvex-datafile under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
dist=$(cd "$2" && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
qt_bin=$(sed -n 's/^Qt6Core_DIR:PATH=//p' "$build/CMakeCache.txt")
qt_prefix=$(cd "$qt_bin/../../.." && pwd)
compiler=x86_64-w64-mingw32-g++-posix
dll_folders=("$qt_prefix/bin")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    dll_folders+=("$(dirname "$(realpath "$($compiler -print-file-name=$dll)")")")
done

name=orvex-desktop-app-$version-win64
stage=$dist/$name
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/icons" "$stage/template"
cp "$build/src/entry/orvex-desktop-app.exe" "$build/tools/datafile/orvex-datafile.exe" "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/imageformats/qico.dll" "$stage/imageformats/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$root"/icons/*.ico "$stage/icons/"

# Each import found in the shipped folders is copied, and its own imports are followed in turn.
pending=("$stage"/*.exe "$stage"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    for import in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$stage/$import" ] && continue
        for folder in "${dll_folders[@]}"; do
            if [ -f "$folder/$import" ]; then
                cp "$folder/$import" "$stage/"
                pending+=("$stage/$import")
                break
            fi
        done
    done
done

find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# The template every user's first data.orvex is copied from: no server, no credentials (the installer
# makes the administrator's own from its options).
[ -d "$build/wine-prefix" ] || "$build/wine-run.sh" --new-prefix
"$build/wine-run.sh" "$stage/orvex-datafile.exe" --template --force --out "Z:$stage/template/data.orvex" >/dev/null
"$build/wine-run.sh" --stop

rm -f "$dist/$name.zip"
(cd "$dist" && zip -qr9X "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$dist/$name-setup.exe" \
    "$root/packaging/windows/orvex-desktop-app.nsi"
echo "$dist/$name.zip"
echo "$dist/$name-setup.exe"
