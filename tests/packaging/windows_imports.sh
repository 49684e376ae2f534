#!/usr/bin/env bash
# A Windows program of ours starts from its own folder alone: it imports only
# DLLs that every Windows 10 and 11 has in System32, none of MinGW's run time
# (libstdc++, libgcc, libwinpthread), which is linked in.
# Usage: windows_imports.sh EXE...
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
objdump=x86_64-w64-mingw32-objdump
need "$objdump"

# Lower case. api-ms-win-* are the loader's API sets, resolved inside the system.
system_dlls=" advapi32.dll avrt.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll
 gdiplus.dll imm32.dll kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll powrprof.dll
 secur32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll ucrtbase.dll user32.dll userenv.dll
 uxtheme.dll version.dll winmm.dll ws2_32.dll "

for exe in "$@"; do
    [ -f "$exe" ] || fail "no $exe"
    headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
    dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
    [ -n "$dlls" ] || fail "$exe imports no DLL at all: not a program objdump understood"
    while read -r dll; do
        lower=${dll,,}
        [[ $lower == api-ms-win-* ]] && continue
        [[ $system_dlls == *" $lower "* ]] || fail "$(basename "$exe") imports $dll, which Windows does not provide"
    done <<<"$dlls"
    echo "$(basename "$exe"), $(stat -c %s "$exe") bytes, imports: $(tr '\n' ' ' <<<"$dlls")"
done
