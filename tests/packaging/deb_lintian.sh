#!/usr/bin/env bash
# The Debian package passes lintian with no error and no warning, as the
# Debian archive would require. Informational tags are shown, not failed on.
# Usage: deb_lintian.sh BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack lintian

build=$1
make_temp
build_deb "$build"

# Exit status 2: a tag at the --fail-on levels; 1: lintian itself failed.
status=0
out=$(lintian --fail-on error,warning --display-info "$DEB" 2>&1) || status=$?
[ -z "$out" ] || echo "$out"
[ "$status" -eq 0 ] || fail "lintian exits with $status on $(basename "$DEB")"
if grep -qE '^[EW]: ' <<<"$out"; then
    fail "lintian reports errors or warnings"
fi
echo "lintian: no errors or warnings on $(basename "$DEB")"
