# Running Windows programs under Wine for the real-window tests: the 64-bit
# loader and a prefix of the test's own. Sourced after xsession.sh, not run.
#
#   wine_need                  ends the script as skipped (77) without wine64
#   wine_prefix DIR            uses (and first makes) the prefix DIR, quietly;
#                              after xsession_start
#   wine_dpi DPI               the pixel density the prefix's programs see
#                              (96 is 100 %, 144 is 150 %, 192 is 200 %)
#   wine_run PROGRAM ARGS...   runs a Windows program; use with & and $!
#
# The Windows process is the loader's own process, so its id is the one the
# window manager knows the windows by (_NET_WM_PID), and signals reach it.

WINE_LOADER=

wine_need() {
    local candidate
    for candidate in "${TANDRIL_WINE:-}" "$(command -v wine64 2>/dev/null)" /usr/lib/wine/wine64; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            WINE_LOADER=$candidate
            break
        fi
    done
    if [ -z "$WINE_LOADER" ]; then
        echo "SKIPPED: wine64 is not installed"
        exit 77
    fi
    export WINEDEBUG=${WINEDEBUG:--all}
    # No menu entries or file associations from the prefix's making.
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=d"
}

wine_prefix() {
    export WINEPREFIX=$1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        echo "making the Wine prefix $WINEPREFIX (once)"
        # wineboot returns before the prefix is written out; the server,
        # ours alone in a new prefix, ends once it is.
        if ! "$WINE_LOADER" wineboot -i >"$XS_DIR/wineboot.log" 2>&1 \
            || ! "$(dirname "$WINE_LOADER")/wineserver" -w; then
            cat "$XS_DIR/wineboot.log" >&2
            return 1
        fi
    fi
}

wine_dpi() {
    "$WINE_LOADER" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >"$XS_DIR/reg.log" 2>&1 || { cat "$XS_DIR/reg.log" >&2; return 1; }
}

wine_run() {
    exec "$WINE_LOADER" "$@"
}
