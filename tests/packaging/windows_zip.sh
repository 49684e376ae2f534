#!/usr/bin/env bash
# The portable zip unpacks into one folder holding exactly the 64-bit
# Tandril.exe, the licence and the README, the last two as in the sources.
# Usage: windows_zip.sh BUILD_DIR VERSION (three parts) SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack file

build=$1
version=$2
source_dir=$3
make_temp

build_package "$build" ZIP zip
zip=$PACKAGE
folder=Tandril-$version-win64
[ "$(basename "$zip")" = "$folder.zip" ] || fail "zip named $(basename "$zip")"

mkdir "$TEMP_DIR/unpacked"
(cd "$TEMP_DIR/unpacked" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
files=$(cd "$TEMP_DIR/unpacked" && find . -type f | sort)
expected=$(printf './%s/%s\n' "$folder" LICENSE "$folder" README.md "$folder" Tandril.exe)
[ "$files" = "$expected" ] || fail "the zip holds
$files
instead of
$expected"

for f in LICENSE README.md; do
    cmp -s "$TEMP_DIR/unpacked/$folder/$f" "$source_dir/$f" || fail "$f in the zip differs from the sources"
done
kind=$(file -b "$TEMP_DIR/unpacked/$folder/Tandril.exe")
grep -q '^PE32+ executable (GUI) x86-64' <<<"$kind" || fail "Tandril.exe in the zip is not a 64-bit Windows program: $kind"

echo "$(basename "$zip"), $(stat -c %s "$zip") bytes: $(tr '\n' ' ' <<<"$files")"
