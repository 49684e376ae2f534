#!/usr/bin/env bash
# The Windows installer, as a user meets it: cpack makes a 64-bit NSIS
# installer that shows the licence; run silently (/S) under Wine it puts
# Tandril.exe, the licence and an uninstaller into Program Files, a Start-menu
# shortcut bearing the program's icon into the all-users Start menu and an
# entry into Apps & features; installed again over itself it leaves one
# installation; its uninstaller, run silently, takes all of that away again.
# Usage: windows_installer.sh BUILD_DIR VERSION (three parts) SOURCE_DIR WINE64 WINESERVER
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack makensis file strings od x86_64-w64-mingw32-objdump

build=$1
version=$2
source_dir=$3
wine=$4
server=$5
make_temp

build_package "$build" NSIS exe
installer=$PACKAGE
[ "$(basename "$installer")" = "Tandril-$version-win64.exe" ] || fail "installer named $(basename "$installer")"
# wine64 starts 64-bit programs only, and a 32-bit installer would put the
# program among the 32-bit ones.
kind=$(file -b "$installer")
grep -q '^PE32+ executable (GUI) x86-64' <<<"$kind" || fail "installer is not a 64-bit Windows program: $kind"
script=$(find "$TEMP_DIR/_CPack_Packages" -name project.nsi)
grep -qxF "  !insertmacro MUI_PAGE_LICENSE \"$source_dir/LICENSE\"" "$script" \
    || fail "the installer shows no licence page with LICENSE"

# A prefix of its own, kept between runs while it is clean: setting one up
# takes 20-30 s. One left with an installation in it (a run that failed half
# way) is made anew.
export WINEPREFIX=$build/wine-installer WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
drive=$WINEPREFIX/drive_c
program_dir=$drive/Program\ Files/Tandril
menu_dir=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tandril
shortcut=$menu_dir/Tandril.lnk
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandril'
if [ -e "$program_dir" ] || [ -e "$menu_dir" ]; then
    echo "removing the prefix of an earlier run that did not finish"
    "$server" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"

# One server for all the Wine starts below, stopped when the script ends.
"$server" -p300 >"$TEMP_DIR/wineserver.log" 2>&1 </dev/null
trap '"$server" -k 2>/dev/null; rm -rf "$TEMP_DIR"' EXIT
"$wine" wineboot -i >"$TEMP_DIR/wineboot.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/wineboot.log"; fail "Wine could not set up $WINEPREFIX"; }

# wait_for DESCRIPTION COMMAND...: polls until COMMAND succeeds, 60 s at most.
wait_for() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "waited 60 s in vain: $what"
        sleep 0.2
    done
}
installed() { [ -f "$program_dir/Tandril.exe" ] && [ -f "$shortcut" ] && [ -f "$program_dir/Uninstall.exe" ]; }

"$wine" "$installer" /S >"$TEMP_DIR/install.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/install.log"; fail "the silent installation failed"; }
wait_for "Tandril.exe, its uninstaller and the Start-menu shortcut installed" installed
# listing DIR: the names in DIR, one a line, sorted.
listing() { (cd "$1" && ls -A | LC_ALL=C sort); }
[ "$(listing "$program_dir")" = "$(printf '%s\n' LICENSE README.md Tandril.exe Uninstall.exe)" ] \
    || fail "the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"
[ "$(listing "$menu_dir")" = "$(printf '%s\n' Tandril.lnk Uninstall.lnk)" ] \
    || fail "the Start-menu folder holds: $(listing "$menu_dir" | tr '\n' ' ')"
for f in LICENSE README.md; do
    cmp -s "$program_dir/$f" "$source_dir/$f" || fail "$f not installed, or not as it stands in the sources"
done
kind=$(file -b "$program_dir/Tandril.exe")
grep -q '^PE32+ executable (GUI) x86-64' <<<"$kind" || fail "installed Tandril.exe is not a 64-bit Windows program: $kind"

# The shortcut starts the installed program and takes its icon from it: the
# link names the program as target and as icon location, and the program
# carries an icon group (resource type 14) for Explorer to show.
target='C:\Program Files\Tandril\Tandril.exe'
grep -qxF "$target" <<<"$(strings -a "$shortcut")" || fail "the shortcut does not start $target"
flags=$(od -An -tu4 -j20 -N4 "$shortcut" | tr -d ' ')
(( flags & 0x40 )) || fail "the shortcut names no icon (link flags $flags)"
# The link holds the target in its 8-bit LinkInfo; of its UTF-16 strings
# (name, working folder, arguments, icon location) only the icon location names the program.
grep -qF "$target" <<<"$(strings -a -el "$shortcut")" || fail "the shortcut does not take its icon from $target"
headers=$(x86_64-w64-mingw32-objdump -p "$program_dir/Tandril.exe")
grep -qE '^[0-9a-f]{3}   Entry: ID: 0x00000e,' <<<"$headers" || fail "the installed Tandril.exe carries no icon"

# Apps & features lists it, with the icon and the way to remove it.
"$wine" reg query "$uninstall_key" >"$TEMP_DIR/key.txt" 2>&1 || { cat "$TEMP_DIR/key.txt"; fail "no $uninstall_key"; }
tr -d '\r' <"$TEMP_DIR/key.txt" >"$TEMP_DIR/key"
for value in "DisplayName    REG_SZ    Tandril" \
             "DisplayVersion    REG_SZ    $version" \
             "DisplayIcon    REG_SZ    $target" \
             'UninstallString    REG_SZ    "C:\Program Files\Tandril\Uninstall.exe"'; do
    grep -qF "    $value" "$TEMP_DIR/key" || fail "the Apps & features entry lacks '$value': $(cat "$TEMP_DIR/key")"
done

# Installed again over itself, as an update is, it first removes the
# installation there without asking (silent), and leaves one.
"$wine" "$installer" /S >"$TEMP_DIR/reinstall.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/reinstall.log"; fail "the silent installation over an installed one failed"; }
wait_for "Tandril installed again" installed
[ "$(listing "$program_dir")" = "$(printf '%s\n' LICENSE README.md Tandril.exe Uninstall.exe)" ] \
    || fail "after installing again the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"

# Uninstalled silently. Started plainly, as Apps & features does, the
# uninstaller copies itself to the temporary folder, starts the copy and
# returns at once; under Wine on a loaded machine the copy then sometimes
# finds the folder still held by the first and leaves it behind empty. So it
# runs as the installer itself runs an older one, in place (_?=) and waited
# for, from a batch file: the command line has to reach it unquoted. Running
# in place, it cannot remove itself, and leaves only itself.
printf '@"%s" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' \
    'C:\Program Files\Tandril\Uninstall.exe' 'C:\Program Files\Tandril' >"$TEMP_DIR/uninstall.bat"
"$wine" cmd /c "Z:${TEMP_DIR//\//\\}\\uninstall.bat" >"$TEMP_DIR/uninstall.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/uninstall.log"; fail "the silent uninstallation failed"; }
[ "$(listing "$program_dir")" = Uninstall.exe ] \
    || fail "after uninstalling the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"
[ ! -e "$menu_dir" ] || fail "after uninstalling the Start-menu folder holds: $(listing "$menu_dir" | tr '\n' ' ')"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "$uninstall_key is still there after uninstalling"
fi
rm -r "$program_dir"

echo "installed and uninstalled silently: $(basename "$installer"), $(stat -c %s "$installer") bytes"
