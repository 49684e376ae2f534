# serve_site SITE_DIR: serves the folder on 127.0.0.1 at a free port until
# the server ends, opening a browser on it if a desktop session has one.
# Ends the script: with the server's status when it ends by itself or is
# killed, with 130 on Ctrl+C or TERM; the server and its log go either way.
# Sourced by scripts/run after lib/common.sh (say).

serve_site() {
    local site=$1 log server port="" url status=0
    log=$(mktemp)
    # Port 0: the system picks a free one, which the server then names.
    python3 -u -m http.server --bind 127.0.0.1 --directory "$site" 0 >"$log" 2>&1 &
    server=$!
    # The EXIT trap runs after this function has returned, when its local
    # variables are gone: it gets their values now.
    trap "kill $server 2>/dev/null || true; rm -f $(printf %q "$log")" EXIT
    trap 'exit 130' INT TERM
    for _ in $(seq 100); do
        port=$(sed -n 's/^Serving HTTP on [^ ]* port \([0-9]*\).*/\1/p' "$log")
        [ -n "$port" ] && break
        kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
        sleep 0.1
    done
    [ -n "$port" ] || { echo "The web server did not start:" >&2; cat "$log" >&2; exit 1; }
    url=http://127.0.0.1:$port/
    say "Tandril is at $url (Ctrl+C stops the server)"
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        if command -v xdg-open >/dev/null 2>&1; then
            setsid xdg-open "$url" >/dev/null 2>&1 &
        elif command -v chromium >/dev/null 2>&1; then
            setsid chromium "$url" >/dev/null 2>&1 &
        fi
    fi
    wait "$server" || status=$?
    echo "The web server stopped (status $status)" >&2
    exit "$status"
}
