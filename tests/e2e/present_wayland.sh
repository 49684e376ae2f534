#!/usr/bin/env bash
# The drawing suite's Wayland cases, which need a real compositor: run against
# a private weston (headless, pixman). A tile of the picture alone (its
# buffers given back and taken again, its damage), talking to weston on its
# own with Qt offscreen; then the presenter through its window's life, and on
# a window not shown yet, with Qt on Wayland.
#
# Usage: present_wayland.sh DRAW_TESTS
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/wsession.sh"

tests=$1
need_weston
wsession_start 640x480 || fail "weston did not start"
env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='*WaylandTileInCompositor*'
env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
    "$tests" --gtest_filter='*WaylandPresenter*InCompositor*'
