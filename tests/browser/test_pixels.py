"""The same pixels in the browser as on Linux, at a device scale, in one
engine: the benchmark build's fixed scene, stopped after its first tick, is
in the page's picture byte for byte as the Linux program draws it for the
same area (tests/tools/first_frame); the canvas holds the picture's very
bytes; and the screen shows the canvas pixel for pixel, one picture pixel to
one device pixel. The splash too is shown one picture pixel to one device
pixel. Reports the ticks and frames a second at that scale.

The scale is the one a screen of that density gives the engine (see
tandril_browser.py): the page sees it as devicePixelRatio and screenshots
come in device pixels.

Usage: test_pixels.py SITE_DIR FIRST_FRAME_TOOL OUT_DIR SCALE [--engine E]
Leaves in OUT_DIR, when something differs: frame_page_SCALEx.png,
frame_linux_SCALEx.png, frame_screen_SCALEx.png.
"""
import argparse
import os
import sys

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, step  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('first_frame')
    parser.add_argument('out')
    parser.add_argument('scale', type=float)
    parser.add_argument('--engine', default='chromium', choices=tb.ENGINES)
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    os.makedirs(args.out, exist_ok=True)
    name = f'{args.scale:g}x_{args.engine}'

    with tb.Server(args.site) as server, tb.Browser(args.engine, window=(1280, 900), scale=args.scale) as browser:
        with step(f'{args.engine} at device scale {args.scale:g}: the splash one picture pixel to one device pixel'):
            tb.check_splash(browser, lambda: browser.open(tb.bench_url(server.url, 1)), server,
                            os.path.join(args.site, 'splash.png'))
            ratio = browser.ratio()
            check(ratio == args.scale, f'the page sees a device pixel ratio of {ratio}, not {args.scale:g}')

        with step('the first frame of the fixed scene: the same bytes as the Linux program draws, on the '
                  'canvas and on the screen'):
            tb.check_first_frame(browser, server.url, args.first_frame, name)

        with step('ticks and frames a second'):
            tb.report_rates(browser, server.url)


if __name__ == '__main__':
    tb.run(main, tb.engine_argument())
