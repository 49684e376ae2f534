#!/usr/bin/env bash
# cpack builds a Debian package named tandril at the project version that
# depends on the Qt runtime and carries the program, its desktop files, its
# manual page, a changelog whose newest entry is this release and the licence
# in LICENSE as its copyright file.
# Usage: deb_package.sh BUILD_DIR VERSION (three parts) SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack dpkg-deb dpkg-parsechangelog

build=$1
version=$2
source_dir=$3
make_temp
build_deb "$build"
deb=$DEB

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
         "./usr/share/metainfo/$APP_ID.metainfo.xml" \
         ./usr/share/man/man6/tandril.6.gz \
         ./usr/share/doc/tandril/changelog.gz \
         ./usr/share/doc/tandril/copyright; do
    grep -qxF "$f" <<<"$contents" || fail "package lacks $f"
done

unpacked=$TEMP_DIR/root
mkdir "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
doc=$unpacked/usr/share/doc/tandril

# The changelog's newest entry is this version, released on the day the
# software-centre record gives for it.
zcat "$doc/changelog.gz" >"$TEMP_DIR/changelog"
changes() { dpkg-parsechangelog -l "$TEMP_DIR/changelog" -S "$1"; }
[ "$(changes Source)" = tandril ] || fail "changelog is for '$(changes Source)'"
[ "$(changes Version)" = "$version" ] || fail "newest changelog entry is '$(changes Version)', not $version"
changed=$(date -u -d "@$(changes Timestamp)" +%F)
released=$(sed -n "s/.*<release [^>]*version=\"$version\" [^>]*date=\"\([^\"]*\)\".*/\1/p" \
    "$source_dir/res/$APP_ID.metainfo.xml")
[ "$changed" = "$released" ] || fail "changelog dates $version $changed, the metainfo '$released'"

# The copyright file names the holder of LICENSE and carries its text: one
# space before each line, a lone full stop for a blank one.
notice=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $notice" "$doc/copyright" || fail "copyright file does not name '$notice'"
sed '1,/^Copyright (c) /d' "$source_dir/LICENSE" | sed '/./,$!d' >"$TEMP_DIR/license"
sed '1,/^License: Expat$/d' "$doc/copyright" \
    | awk '$0 == " ." { print ""; next } /^ +[^ ]/ { print substr($0, 2); next } { print "BAD: " $0 }' \
    >"$TEMP_DIR/packaged"
diff -u "$TEMP_DIR/license" "$TEMP_DIR/packaged" || fail "copyright file's licence text differs from LICENSE"

echo "$(basename "$deb"): Depends: $depends"
