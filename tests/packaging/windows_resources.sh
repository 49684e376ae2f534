#!/usr/bin/env bash
# The configured Windows resource script compiles, and the compiled resources
# hold the icon in the sizes Windows asks for (16, 20, 24, 32, 48, 64 and
# 256 pixels, 32 bits each), the manifest and a US English version record
# with the project's version.
# Usage: windows_resources.sh RC_FILE VERSION (four parts)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
windres=x86_64-w64-mingw32-windres
need "$windres" cpp

rc=$1
version=$2
make_temp

"$windres" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED -O coff "$rc" -o "$TEMP_DIR/tandril.res" \
    || fail "$rc does not compile"
# Decompiled back to text, one resource per block, for the checks below.
"$windres" -J coff -O rc "$TEMP_DIR/tandril.res" | grep -v '^  0x' >"$TEMP_DIR/back.rc"

has() { grep -qF -- "$1" "$TEMP_DIR/back.rc" || fail "compiled resources lack: $1"; }
has 'LANGUAGE 9, 1'
has '1 14 /* RT_GROUP_ICON */'
has 'Has 7 elements.'
# Width and height in octal; 256 is written 0.
for size in 020 024 030 040 060 100 000; do
    has "\"\\$size\\$size\\000\\000\", 1, 32,"
done
has '1 24 /* RT_MANIFEST */'
has 'PerMonitorV2, PerMonitor'
has "FILEVERSION ${version//./, }"
has "PRODUCTVERSION ${version//./, }"
has 'BLOCK "040904E4"'
has "VALUE \"FileVersion\", \"$version\""
has "VALUE \"ProductVersion\", \"$version\""
has 'VALUE "ProductName", "Tandril"'
has 'VALUE "CompanyName", "Corvane"'
has 'VALUE "Translation", 0x409, 1252'

echo "Windows resources compile with icon, manifest and version $version"
