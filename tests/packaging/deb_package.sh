#!/usr/bin/env bash
# cpack builds a Debian package named tandril at the project version that
# depends on the Qt runtime and carries the four installed files.
# Usage: deb_package.sh BUILD_DIR VERSION (three parts)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack dpkg-deb

build=$1
version=$2
make_temp

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$TEMP_DIR" >"$TEMP_DIR/cpack.log" 2>&1 \
    || { cat "$TEMP_DIR/cpack.log"; fail "cpack failed"; }
debs=("$TEMP_DIR"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tandril ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
# Package names only, one a line: "libc6 (>= 2.34), a | b" gives libc6, a, b.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libc6 libstdc++6; do
    grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/tandril \
         "./usr/share/applications/$APP_ID.desktop" \
         "./usr/share/icons/hicolor/64x64/apps/$APP_ID.png" \
         "./usr/share/metainfo/$APP_ID.metainfo.xml"; do
    grep -qxF "$f" <<<"$contents" || fail "package lacks $f"
done

echo "$(basename "$deb"): Depends: $depends"
