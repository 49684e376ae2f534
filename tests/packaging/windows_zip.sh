#!/usr/bin/env bash
# The portable zip unpacks into one folder holding exactly the 64-bit
# Tandril.exe, its licence, the notices of the run-time libraries linked into
# it and the read-me for its users: texts as in the sources, with Windows'
# line ends.
# Usage: windows_zip.sh BUILD_DIR VERSION (three parts) SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack file

build=$1
version=$2
source_dir=$3
make_temp

folder=Tandril-$version-win64
unpack_zip "$build" "$folder" LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt Tandril.exe
zip=$PACKAGE

for f in LICENSE.txt:LICENSE THIRD-PARTY-NOTICES.txt:res/windows/THIRD-PARTY-NOTICES.txt; do
    [ "$(tr -d '\r' <"$TEMP_DIR/unpacked/$folder/${f%%:*}")" = "$(cat "$source_dir/${f#*:}")" ] \
        || fail "${f%%:*} in the zip differs from ${f#*:} in the sources"
done
for f in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt; do
    [ "$(tr -cd '\n' <"$TEMP_DIR/unpacked/$folder/$f" | wc -c)" = "$(grep -c $'\r$' "$TEMP_DIR/unpacked/$folder/$f")" ] \
        || fail "$f in the zip has lines without Windows' line end"
done
grep -qF "Tandril $version for Windows" "$TEMP_DIR/unpacked/$folder/README.txt" \
    || fail "README.txt in the zip does not name version $version"
kind=$(file -b "$TEMP_DIR/unpacked/$folder/Tandril.exe")
grep -q '^PE32+ executable (GUI) x86-64' <<<"$kind" || fail "Tandril.exe in the zip is not a 64-bit Windows program: $kind"

echo "$(basename "$zip"), $(stat -c %s "$zip") bytes: $(tr '\n' ' ' <<<"$ZIP_FILES")"
