#!/usr/bin/env bash
# The drawing suite's Wayland cases (a tile of the picture alone: its buffers
# given back and taken again, its damage), which need a real compositor: run
# against a private weston (headless, pixman).
#
# Usage: present_wayland.sh DRAW_TESTS
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/wsession.sh"

tests=$1
need_weston
wsession_start 640x480 || fail "weston did not start"
# Qt itself runs offscreen: the cases talk to the compositor on their own.
env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='*WaylandTileInCompositor*'
