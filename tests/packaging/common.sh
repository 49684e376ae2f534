# Helpers for the packaging checks. Sourced by the scripts next to it.
set -euo pipefail

APP_ID=com.example.corvane.Tandril

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# need TOOL...: skips the test (exit 77, see SKIP_RETURN_CODE) when a checker
# is not installed. scripts/test installs them all.
need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

# Both validators pass files with warnings; these checks allow only hints.
validate_desktop() {
    local out
    out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate rejects $1: $out"
    if grep -qiE '(error|warning):' <<<"$out"; then
        fail "desktop-file-validate warns about $1: $out"
    fi
}

validate_metainfo() {
    local out
    out=$(appstreamcli validate --no-net "$1" 2>&1) || fail "appstreamcli rejects $1: $out"
    if grep -qE '^[EW]:' <<<"$out"; then
        fail "appstreamcli warns about $1: $out"
    fi
}

# The text of the first <tag>...</tag> in an XML file, on one line.
xml_text() {
    sed -n "s|.*<$2[^>]*>\([^<]*\)</$2>.*|\1|p" "$1" | head -n 1
}

# make_temp: a fresh folder, removed when the script ends.
make_temp() {
    TEMP_DIR=$(mktemp -d)
    trap 'rm -rf "$TEMP_DIR"' EXIT
}

# build_package BUILD_DIR GENERATOR EXTENSION: makes one package with cpack
# from a build tree, in TEMP_DIR (see make_temp), and sets PACKAGE to its path.
build_package() {
    cpack --config "$1/CPackConfig.cmake" -G "$2" -B "$TEMP_DIR" >"$TEMP_DIR/cpack.log" 2>&1 \
        || { cat "$TEMP_DIR/cpack.log"; fail "cpack -G $2 failed"; }
    local found=("$TEMP_DIR"/*."$3")
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one .$3, got: ${found[*]}"
    PACKAGE=${found[0]}
}

# build_deb BUILD_DIR: the Debian package, as build_package; sets DEB.
build_deb() {
    build_package "$1" DEB deb
    DEB=$PACKAGE
}

# unpack_zip BUILD_DIR FOLDER FILE...: makes the zip with cpack, as
# build_package, and checks that it is named FOLDER.zip and holds exactly
# FOLDER/FILE... It is unpacked in TEMP_DIR/unpacked; sets PACKAGE, and
# ZIP_FILES to the list of what it holds.
unpack_zip() {
    local build=$1 folder=$2 expected
    shift 2
    build_package "$build" ZIP zip
    [ "$(basename "$PACKAGE")" = "$folder.zip" ] || fail "zip named $(basename "$PACKAGE")"
    mkdir "$TEMP_DIR/unpacked"
    (cd "$TEMP_DIR/unpacked" && cmake -E tar xf "$PACKAGE") || fail "the zip does not unpack"
    ZIP_FILES=$(cd "$TEMP_DIR/unpacked" && find . -type f | sort)
    expected=$(printf "./$folder/%s\n" "$@" | sort)
    [ "$ZIP_FILES" = "$expected" ] || fail "the zip holds
$ZIP_FILES
instead of
$expected"
}
