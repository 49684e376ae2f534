#!/usr/bin/env bash
# The drawing suite's X11 cases (MIT-SHM from a memfd and from a System V
# segment, X errors after the attach, the fall back to the back buffer), which
# need a real X server: run in a private Xvfb session.
#
# Usage: present_x11.sh DRAW_TESTS
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"

tests=$1
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "SKIP: needs Xvfb and openbox"; exit 77; }
xsession_start 1920x1080x24
QT_LOGGING_RULES="tandril.present.debug=true" "$tests" --gtest_filter='*OnX11*'
