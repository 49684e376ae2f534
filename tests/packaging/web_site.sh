#!/usr/bin/env bash
# The site's zip unpacks into one folder holding exactly the site's files,
# each as the build made it; the whole site goes over the wire in at most
# 150 KB (each file gzipped, as a web server sends it); the splash has the
# very pixels of res/splash.bmp; the manifest names the icons the site holds.
# Usage: web_site.sh BUILD_DIR VERSION (three parts) SITE_DIR FILES (comma-separated) SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need cpack gzip python3

build=$1
version=$2
site=$3
IFS=, read -r -a site_files <<<"$4"
source_dir=$5
budget=150000 # bytes, gzipped
make_temp

folder=Tandril-$version-web
unpack_zip "$build" "$folder" "${site_files[@]}"
zip=$PACKAGE

wire=0
for f in "${site_files[@]}"; do
    cmp -s "$TEMP_DIR/unpacked/$folder/$f" "$site/$f" || fail "$f in the zip differs from the site's"
    size=$(gzip -9c "$site/$f" | wc -c)
    printf '%-22s %8d bytes, %7d gzipped\n' "$f" "$(stat -c %s "$site/$f")" "$size"
    wire=$((wire + size))
done
echo "the whole site: $(du -cb "${site_files[@]/#/$site/}" | tail -n 1 | cut -f 1) bytes, $wire gzipped"
[ "$wire" -le "$budget" ] || fail "the site takes $wire bytes gzipped, more than $budget"

python3 "$source_dir/res/png_from_bmp.py" --check "$source_dir/res/splash.bmp" "$site/splash.png" \
    || fail "splash.png does not show res/splash.bmp"

python3 - "$site" <<'PYTHON' || fail "the manifest is not what an installable app needs"
import json, os, struct, sys
site = sys.argv[1]
manifest = json.load(open(os.path.join(site, 'manifest.webmanifest')))
assert manifest['name'] == 'Tandril' and manifest['short_name'] == 'Tandril', 'names'
assert manifest['display'] == 'standalone' and manifest['start_url'], 'display and start'
sizes = set()
for icon in manifest['icons']:
    data = open(os.path.join(site, icon['src']), 'rb').read()
    width, height = struct.unpack('>II', data[16:24])
    assert icon['sizes'] == f'{width}x{height}', f"{icon['src']} is {width}x{height}, not {icon['sizes']}"
    sizes.add(width)
assert {192, 512} <= sizes, f'icons of {sorted(sizes)} pixels'
PYTHON
echo "$(basename "$zip"), $(stat -c %s "$zip") bytes"
