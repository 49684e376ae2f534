#!/usr/bin/env bash
# A Windows program of ours starts from its own folder alone: it imports only
# DLLs that every Windows 10 and 11 has in System32, none of MinGW's run time
# (libstdc++, libgcc, libwinpthread), which is linked in. And it is marked
# terminal-server aware, so that Remote Desktop runs it as it is.
# Usage: windows_imports.sh EXE...
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
objdump=x86_64-w64-mingw32-objdump
need "$objdump"

# Lower case. api-ms-win-* are the loader's API sets, resolved inside the system.
declare -A system_dll
for dll in advapi32 avrt bcrypt comctl32 comdlg32 crypt32 dwmapi gdi32 gdiplus imm32 kernel32 msimg32 \
           msvcrt ntdll ole32 oleaut32 powrprof secur32 setupapi shcore shell32 shlwapi ucrtbase user32 \
           userenv uxtheme version winmm ws2_32; do
    system_dll[$dll.dll]=1
done

for exe in "$@"; do
    [ -f "$exe" ] || fail "no $exe"
    headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
    dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
    [ -n "$dlls" ] || fail "$exe imports no DLL at all: not a program objdump understood"
    while read -r dll; do
        lower=${dll,,}
        [[ $lower == api-ms-win-* ]] && continue
        [ -n "${system_dll[$lower]:-}" ] || fail "$(basename "$exe") imports $dll, which Windows does not provide"
    done <<<"$dlls"
    characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*//p' <<<"$headers")
    (( 0x$characteristics & 0x8000 )) \
        || fail "$(basename "$exe") is not marked terminal-server aware (DllCharacteristics $characteristics)"
    echo "$(basename "$exe"), $(stat -c %s "$exe") bytes, imports: $(tr '\n' ' ' <<<"$dlls")"
done
