# Shared by scripts/run and scripts/test: install what is missing, then build.
# Sourced, not run.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Packages needed to build and run the program.
BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-wayland
                libxcb-shm0-dev libwayland-dev fonts-dejavu-core)
# Packages needed to build the page (scripts/run --web): Debian's Emscripten
# (which brings node and the acorn module its optimiser needs) and Python,
# which makes the splash's PNG and serves the site.
WEB_PACKAGES=(cmake ninja-build emscripten python3)
# Extra packages for the tests, benchmarks and packaging checks, for the
# Windows program: cross-built with MinGW-w64 against GoogleTest's sources,
# its tests run under Wine, its installer made with NSIS; and for the page:
# its suites built against the same sources and run under node, its
# real-browser checks in three engines: headless Chromium and WebKitGTK
# (on an Xvfb of its own) driven by Selenium, headless Firefox over
# WebDriver BiDi with a websocket client; the screenshots read with Pillow.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth openbox xdotool x11-utils imagemagick weston
               desktop-file-utils appstream dpkg-dev file binutils-mingw-w64-x86-64 lintian
               g++-mingw-w64-x86-64-posix googletest wine64 nsis
               "${WEB_PACKAGES[@]}" chromium chromium-driver webkit2gtk-driver firefox-esr python3-selenium
               python3-websocket python3-pil mutter dbus gtk-4-examples)

say() { printf '==> %s\n' "$*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Installing system packages needs root or sudo: $*" >&2
        return 1
    fi
}

# ensure_packages PKG...: installs those not yet installed, quietly.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq >/dev/null
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build_preset NAME: configures and builds one preset. Configured every time,
# so that a changed preset reaches a build tree made before it.
build_preset() {
    local preset=$1
    cd "$TOP"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
}
