#!/usr/bin/env bash
# The Windows installer, as a user meets it: cpack makes a 64-bit NSIS
# installer whose licence page shows Tandril's licence and the notices of the
# run-time libraries linked into it; run silently (/S) under Wine it puts
# Tandril.exe, the licence, the notices, the read-me and an uninstaller into
# Program Files, a Start-menu shortcut bearing the program's icon into the
# all-users Start menu and an entry into Apps & features; installed again
# over itself while Tandril runs, it closes Tandril and leaves one
# installation; its uninstaller, run silently while Tandril runs, closes it
# and takes all of that away again.
# Run on an X display (Tandril is started from the installation), with
# xdotool to find its window.
# Usage: windows_installer.sh BUILD_DIR VERSION (three parts) SOURCE_DIR WINE64 WINESERVER
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack makensis file strings od x86_64-w64-mingw32-objdump xdotool
[ -n "${DISPLAY:-}" ] || fail "no X display to run Tandril on (the test runs under xvfb-run)"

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
page=$(sed -n 's/^  !insertmacro MUI_PAGE_LICENSE "\(.*\)"$/\1/p' "$script")
[ -f "$page" ] || fail "the installer shows no licence page"
# unix_text FILE: the file's text with CRLF line ends as LF.
unix_text() { tr -d '\r' <"$1"; }
for f in LICENSE res/windows/THIRD-PARTY-NOTICES.txt; do
    grep -qF "$(cat "$source_dir/$f")" <(unix_text "$page") || fail "the licence page does not show $f"
done

# A prefix of its own, kept between runs while it is clean: setting one up
# takes 20-30 s. One left with an installation in it (a run that failed half
# way) is made anew.
export WINEPREFIX=$build/wine-installer WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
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
installed_files=$(printf '%s\n' LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt Tandril.exe Uninstall.exe)

# start_tandril: starts the installed Tandril and waits for its main window
# (the one titled "Tandril"); TANDRIL is its process.
start_tandril() {
    "$wine" "$program_dir/Tandril.exe" >"$TEMP_DIR/tandril.log" 2>&1 </dev/null &
    TANDRIL=$!
    local deadline=$((SECONDS + 60))
    until xdotool search --name '^Tandril$' >/dev/null 2>&1; do
        kill -0 "$TANDRIL" 2>/dev/null || { cat "$TEMP_DIR/tandril.log"; fail "the installed Tandril ended by itself"; }
        [ $SECONDS -lt $deadline ] || fail "the installed Tandril shows no window"
        sleep 0.2
    done
}
# tandril_closed WHAT: Tandril has ended (at once: WHAT waited for it).
tandril_closed() {
    if kill -0 "$TANDRIL" 2>/dev/null; then
        kill "$TANDRIL"
        fail "$1 left Tandril running"
    fi
    wait "$TANDRIL" || fail "Tandril ended with status $? when $1 closed it"
}

"$wine" "$installer" /S >"$TEMP_DIR/install.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/install.log"; fail "the silent installation failed"; }
wait_for "Tandril.exe, its uninstaller and the Start-menu shortcut installed" installed
# listing DIR: the names in DIR, one a line, sorted.
listing() { (cd "$1" && ls -A | LC_ALL=C sort); }
[ "$(listing "$program_dir")" = "$installed_files" ] \
    || fail "the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"
[ "$(listing "$menu_dir")" = "$(printf '%s\n' Tandril.lnk Uninstall.lnk)" ] \
    || fail "the Start-menu folder holds: $(listing "$menu_dir" | tr '\n' ' ')"
# The texts as the sources have them, with Windows' line ends; the read-me
# names this version.
for f in LICENSE.txt:LICENSE THIRD-PARTY-NOTICES.txt:res/windows/THIRD-PARTY-NOTICES.txt; do
    [ "$(unix_text "$program_dir/${f%%:*}")" = "$(cat "$source_dir/${f#*:}")" ] \
        || fail "${f%%:*} not installed, or not as ${f#*:} stands in the sources"
done
for f in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt; do
    [ "$(tr -cd '\n' <"$program_dir/$f" | wc -c)" = "$(grep -c $'\r$' "$program_dir/$f")" ] \
        || fail "$f has lines without Windows' line end"
done
grep -qF "Tandril $version for Windows" "$program_dir/README.txt" || fail "README.txt does not name version $version"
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
             'UninstallString    REG_SZ    "C:\Program Files\Tandril\Uninstall.exe"' \
             'InstallLocation    REG_SZ    C:\Program Files\Tandril' \
             'NoModify    REG_DWORD    0x1' \
             'NoRepair    REG_DWORD    0x1'; do
    grep -qxF "    $value" "$TEMP_DIR/key" || fail "the Apps & features entry lacks '$value': $(cat "$TEMP_DIR/key")"
done
# EstimatedSize: KiB, as much as the folder holds (give or take its clusters).
estimated=$(sed -n 's/^    EstimatedSize    REG_DWORD    0x\([0-9a-f]*\)$/\1/p' "$TEMP_DIR/key")
[ -n "$estimated" ] || fail "the Apps & features entry has no EstimatedSize as a number: $(cat "$TEMP_DIR/key")"
folder_kib=$(( $(cat "$program_dir"/* | wc -c) / 1024 ))
(( 0x$estimated >= folder_kib - 8 && 0x$estimated <= folder_kib + 64 )) \
    || fail "EstimatedSize is $((0x$estimated)) KiB for a folder of $folder_kib KiB"

# Installed again over itself while Tandril runs, as an update is, it closes
# Tandril (Windows would not let it replace the running program), removes
# the installation there without asking (silent), and leaves one.
start_tandril
"$wine" "$installer" /S >"$TEMP_DIR/reinstall.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/reinstall.log"; fail "the silent installation over an installed, running one failed"; }
tandril_closed "installing again"
wait_for "Tandril installed again" installed
[ "$(listing "$program_dir")" = "$installed_files" ] \
    || fail "after installing again the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"

# Uninstalled silently while Tandril runs: it is closed first. Started plainly, as Apps & features does, the
# uninstaller copies itself to the temporary folder, starts the copy and
# returns at once; under Wine on a loaded machine the copy then sometimes
# finds the folder still held by the first and leaves it behind empty. So it
# runs as the installer itself runs an older one, in place (_?=) and waited
# for, from a batch file: the command line has to reach it unquoted. Running
# in place, it cannot remove itself, and leaves only itself.
printf '@"%s" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' \
    'C:\Program Files\Tandril\Uninstall.exe' 'C:\Program Files\Tandril' >"$TEMP_DIR/uninstall.bat"
start_tandril
"$wine" cmd /c "Z:${TEMP_DIR//\//\\}\\uninstall.bat" >"$TEMP_DIR/uninstall.log" 2>&1 </dev/null \
    || { cat "$TEMP_DIR/uninstall.log"; fail "the silent uninstallation of a running Tandril failed"; }
tandril_closed "uninstalling"
[ "$(listing "$program_dir")" = Uninstall.exe ] \
    || fail "after uninstalling the program folder holds: $(listing "$program_dir" | tr '\n' ' ')"
[ ! -e "$menu_dir" ] || fail "after uninstalling the Start-menu folder holds: $(listing "$menu_dir" | tr '\n' ' ')"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "$uninstall_key is still there after uninstalling"
fi
rm -r "$program_dir"

echo "installed and uninstalled silently: $(basename "$installer"), $(stat -c %s "$installer") bytes"
