#!/usr/bin/env bash
# Installing into an empty staging root puts the binary, the menu entry, the
# icon and the metainfo where desktops look for them, and the installed copies
# still validate as a whole tree.
# Usage: install_tree.sh BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need desktop-file-validate appstreamcli file

build=$1
make_temp

DESTDIR=$TEMP_DIR cmake --install "$build" --prefix /usr >"$TEMP_DIR/install.log" 2>&1 \
    || { cat "$TEMP_DIR/install.log"; fail "cmake --install failed"; }
root=$TEMP_DIR/usr

[ -x "$root/bin/tandril" ] || fail "no executable usr/bin/tandril"
desktop=$root/share/applications/$APP_ID.desktop
icon=$root/share/icons/hicolor/64x64/apps/$APP_ID.png
metainfo=$root/share/metainfo/$APP_ID.metainfo.xml
for f in "$desktop" "$icon" "$metainfo"; do
    [ -f "$f" ] || fail "not installed: ${f#"$TEMP_DIR"/}"
done
file -b "$icon" | grep -q '^PNG image data, 64 x 64, 8-bit/color RGBA' \
    || fail "installed icon is not a 64 x 64 PNG with alpha: $(file -b "$icon")"

validate_desktop "$desktop"
validate_metainfo "$metainfo"
# The tree check also follows the metainfo to its desktop entry and icon.
out=$(appstreamcli validate-tree --no-net "$TEMP_DIR" 2>&1) || fail "appstreamcli rejects the installed tree: $out"
if grep -qE '^[EW]:' <<<"$out"; then
    fail "appstreamcli warns about the installed tree: $out"
fi

echo "installed tree complete and valid"
