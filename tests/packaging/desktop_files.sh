#!/usr/bin/env bash
# The menu entry and the software-centre record validate, and agree with each
# other and with the project: same id, binary, icon name and current version.
# Usage: desktop_files.sh RES_DIR VERSION
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need desktop-file-validate appstreamcli

res=$1
version=$2
desktop=$res/$APP_ID.desktop
metainfo=$res/$APP_ID.metainfo.xml

validate_desktop "$desktop"
validate_metainfo "$metainfo"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = tandril ] || fail "Exec is '$(key Exec)', not the installed binary tandril"
[ "$(key Icon)" = "$APP_ID" ] || fail "Icon is '$(key Icon)', not $APP_ID"

[ "$(xml_text "$metainfo" id)" = "$APP_ID" ] || fail "metainfo id is not $APP_ID"
[ "$(xml_text "$metainfo" launchable)" = "$APP_ID.desktop" ] || fail "metainfo does not launch $APP_ID.desktop"
[ "$(xml_text "$metainfo" binary)" = tandril ] || fail "metainfo does not provide the binary tandril"
newest=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', the project is at $version"

echo "desktop entry and metainfo valid and consistent"
