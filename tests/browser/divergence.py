"""After how many ticks the page's scene first differs from the Linux one.

The page's simulation takes its sine and cosine from another C library than
the Linux program's (Emscripten's musl, glibc), so after enough ticks a last
bit may differ and the scenes part. This prints, for each tick count, whether
the benchmark build's fixed scene in the page (?ticks=N) shows the same
picture as the Linux program's (tests/tools/first_frame ... N), and in how
many pixels they differ. A measurement, not a check: only the first frame
must be the same (test_pixels.py). With --bisect it also finds the first
differing tick between the last count that was the same and the first that
was not (each try runs that many ticks at 100 a second).

Usage: divergence.py SITE_DIR FIRST_FRAME_TOOL OUT_DIR [--ticks 1,100,1000,10000] [--bisect]
                     [--window 1280,900] [--scale 1]
The window's size and the device scale give the scene's area.
Run with Debian's own Python (/usr/bin/python3).
"""
import argparse
import os
import pathlib
import sys

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import say  # noqa: E402


def compare(browser, site_url, tool, out, ticks):
    """The page's picture after ticks ticks against the Linux one: the area
    and the number of differing pixels."""
    browser.open(tb.bench_url(site_url, ticks))
    size, page = tb.bench_frame(browser, ticks)
    linux = tb.first_frame(tool, *size, ticks, os.path.join(out, 'divergence_linux.ppm'))
    return size, 0 if tb.same(page, linux) else tb.differing_pixels(page, linux)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('first_frame')
    parser.add_argument('out')
    parser.add_argument('--ticks', default='1,100,1000,10000')
    parser.add_argument('--bisect', action='store_true')
    parser.add_argument('--window', default='1280,900')
    parser.add_argument('--scale', type=float)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    site_url = pathlib.Path(args.site, 'index.html').resolve().as_uri()
    counts = sorted(int(t) for t in args.ticks.split(','))

    window = tuple(int(v) for v in args.window.split(','))

    with tb.Browser(window=window, scale=args.scale) as browser:
        same_until, differs_at = 0, None
        for ticks in counts:
            size, differing = compare(browser, site_url, args.first_frame, args.out, ticks)
            share = 100 * differing / (size[0] * size[1])
            say(f'{ticks:6d} ticks on {size[0]} x {size[1]}: '
                + ('the same picture' if not differing else f'{differing} pixels differ ({share:.2f} %)'))
            if differing and differs_at is None:
                differs_at = ticks
            elif not differing and differs_at is None:
                same_until = ticks
        if differs_at is None:
            say(f'the page\'s scene is the same as the Linux one for all {counts[-1]} ticks')
            return
        if args.bisect:
            low, high = same_until, differs_at
            while high - low > 1:
                middle = (low + high) // 2
                if compare(browser, site_url, args.first_frame, args.out, middle)[1]:
                    high = middle
                else:
                    low = middle
            same_until, differs_at = low, high
            say(f'the scenes part at tick {differs_at}: the same after {same_until} ticks, not after {differs_at}')
        else:
            say(f'the scenes part after {same_until} and by {differs_at} ticks')


if __name__ == '__main__':
    tb.run(main)
