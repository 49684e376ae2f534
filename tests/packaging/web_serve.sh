#!/usr/bin/env bash
# scripts/run --web's server, as its user meets it ending: stopped by
# itself (TERM or KILL to the server) or with the script (TERM to it). Each
# time the script ends with the server's status or 130, says nothing of its
# own variables, and leaves neither the server nor its log behind.
# Usage: web_serve.sh SOURCE_DIR SITE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need python3 pgrep

source_dir=$1
site=$2
make_temp

# serve_site as scripts/run --web calls it, with a temporary folder of its
# own, in the background; sets RUNNER, SERVER and URL.
start_serving() {
    local out=$1 tmp=$2
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$tmp" bash -c '
        set -euo pipefail
        source "$1/scripts/lib/common.sh"
        source "$1/scripts/lib/serve_site.sh"
        serve_site "$2"' serve "$source_dir" "$site" >"$out" 2>&1 &
    RUNNER=$!
    URL=""
    for _ in $(seq 600); do
        URL=$(sed -n 's/.*Tandril is at \(http[^ ]*\).*/\1/p' "$out")
        [ -n "$URL" ] && break
        kill -0 "$RUNNER" 2>/dev/null || { cat "$out"; fail "serve_site ended before serving"; }
        sleep 0.1
    done
    [ -n "$URL" ] || { cat "$out"; fail "serve_site named no address"; }
    SERVER=$(pgrep -P "$RUNNER" -f http.server) || fail "no server under serve_site"
}

# case: what is sent, to which, and the status the script ends with.
for case in "TERM server 143" "KILL server 137" "TERM script 130"; do
    read -r signal target expected <<<"$case"
    out=$TEMP_DIR/$signal-$target.out
    tmp=$TEMP_DIR/$signal-$target.tmp
    mkdir "$tmp"
    start_serving "$out" "$tmp"
    python3 -c 'import sys, urllib.request; sys.exit(b"Tandril" not in urllib.request.urlopen(sys.argv[1], timeout=30).read())' \
        "${URL}index.html" || fail "$URL does not serve the site"

    if [ "$target" = server ]; then kill -"$signal" "$SERVER"; else kill -"$signal" "$RUNNER"; fi
    status=0
    wait "$RUNNER" || status=$?
    echo "-- $signal to the $target: the script ended with status $status"
    sed 's/^/   /' "$out"
    [ "$status" -eq "$expected" ] || fail "status $status, not $expected"
    ! grep -q 'unbound variable' "$out" || fail "the script read a variable it no longer had"
    [ -z "$(ls -A "$tmp")" ] || fail "left behind: $(ls -A "$tmp")"
    for _ in $(seq 100); do kill -0 "$SERVER" 2>/dev/null || break; sleep 0.1; done
    ! kill -0 "$SERVER" 2>/dev/null || fail "the server still runs"
done
echo "passed"
