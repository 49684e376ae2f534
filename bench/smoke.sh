#!/usr/bin/env bash
# A short run of the browser benchmark (bench/app_bench.py --web), one round
# of 2 s per page, so that the driver does not rot: checks that it runs and
# prints its table, and that the figures the page's hooks give are there
# (a hook that misses its moment prints '-'), never what they are. Skipped (77) where the browser or its
# driver is missing: the benchmark would install them, a test does not.
# Usage: bench/smoke.sh WEB_BUILD_DIR
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
build=$1

for needed in /usr/bin/chromium /usr/bin/chromedriver; do
    [ -x "$needed" ] || { echo "no $needed: skipped"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || { echo "no Selenium for /usr/bin/python3: skipped"; exit 77; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
/usr/bin/python3 -B "$here/app_bench.py" --web "$build" 2 1 >"$out" 2>&1
status=$?
cat "$out"
[ "$status" -eq 0 ] || { echo "FAILED: the benchmark ended with status $status"; exit 1; }
number='[0-9]+\.[0-9]'
for line in "^  Tandril +$number" "^  Canvas 2D +$number" "^  floor +$number" \
    "^  Tandril ticks per second +$number .*target" "^  Tandril total / Canvas 2D total +[0-9.]+ .*target" \
    "^  Tandril total / floor total +[0-9.]+ .*target" "^  Tandril splash after navigation +([0-9]+|-) ms" \
    "^  Tandril first frame after Start +$number ms" "^  machine load " "^  renderer: main "; do
    grep -Eq "$line" "$out" || { echo "FAILED: no line like '$line' in the table"; exit 1; }
done
echo "the benchmark printed its table"
