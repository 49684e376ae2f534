"""The same pixels in the browser as on Linux, at a device scale: the
benchmark build's fixed scene, stopped after its first tick, is in the page's
picture byte for byte as the Linux program draws it for the same area
(tests/tools/first_frame); the canvas holds the picture's very bytes; and the
screen shows the canvas pixel for pixel, one picture pixel to one device
pixel. The splash too is shown one picture pixel to one device pixel.

The scale is the browser's --force-device-scale-factor, the flag a screen of
that density gives Chromium: the page sees it as devicePixelRatio and
screenshots come in device pixels.

Usage: test_pixels.py SITE_DIR FIRST_FRAME_TOOL OUT_DIR SCALE
Leaves in OUT_DIR, when something differs: frame_page_SCALEx.png,
frame_linux_SCALEx.png, frame_screen_SCALEx.png.
"""
import argparse
import os

import tandril_browser as tb
from tandril_browser import check, fail, say, step, wait_until


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('first_frame')
    parser.add_argument('out')
    parser.add_argument('scale', type=float)
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    os.makedirs(args.out, exist_ok=True)
    name = f'{args.scale:g}x'

    with tb.Server(args.site) as server, tb.Browser(window=(1280, 900), scale=args.scale) as browser:
        browser.before_every_page(tb.WATCH_WINDOWS)

        with step(f'at device scale {args.scale:g}: the splash one picture pixel to one device pixel'):
            tb.check_splash(browser, lambda: browser.open(tb.bench_url(server.url, 1)), server,
                            os.path.join(args.site, 'splash.png'))
            ratio = browser.ratio()
            check(ratio == args.scale, f'the page sees a device pixel ratio of {ratio}, not {args.scale:g}')

        with step('the first frame of the fixed scene: the same bytes as the Linux program draws'):
            size, page = tb.bench_frame(browser, 1)
            linux = tb.first_frame(args.first_frame, *size, 1, os.path.join(args.out, f'frame_linux_{name}.ppm'))
            # 26 discs of radius 10 and more: some 200 pixels of colour inside each outline at least.
            check(tb.coloured_pixels(page) > 26 * 200, 'the first frame shows too little colour to compare')
            if not tb.same(page, linux):
                tb.save_failure(page, f'frame_page_{name}.png')
                tb.save_failure(linux, f'frame_linux_{name}.png')
                fail(f'the first frames of {size[0]} x {size[1]} differ in {tb.differing_pixels(page, linux)} '
                     f'pixels: frame_page_{name}.png, frame_linux_{name}.png')
            say(f'the first frame on {size[0]} x {size[1]} device pixels is the same in the page as on Linux, '
                'byte for byte')

        with step('the canvas holds the picture\'s bytes'):
            canvas = tb.rgb_from_rgba(*size, tb.page_bytes(browser, 'tandrilBench.canvasBase64()'))
            check(tb.same(canvas, page),
                  f'the canvas differs from the picture in {tb.differing_pixels(canvas, page)} pixels')

        with step('the screen shows the canvas pixel for pixel'):
            box = browser.device_box('#img canvas')
            check((box[2] - box[0], box[3] - box[1]) == size,
                  f'the canvas covers {box} in device pixels, not {size[0]} x {size[1]}')
            check(box[:2] == browser.device_box('#client')[:2], 'the canvas is not at the client area\'s corner')
            screen = None

            def shown():
                nonlocal screen
                screen = browser.shot()
                return tb.same(screen.crop(box), page)

            try:
                wait_until(shown, 'the screen to show the picture', tb.SHORT_TIMEOUT, every=0.2)
            except tb.Failure:
                tb.save_failure(screen, f'frame_screen_{name}.png')
                fail(f'the screen at {box} differs from the picture in '
                     f'{tb.differing_pixels(screen.crop(box), page)} pixels: frame_screen_{name}.png')
            say(f'the screen ({screen.width} x {screen.height} device pixels) shows the picture at '
                f'{box[0]}, {box[1]} pixel for pixel')


if __name__ == '__main__':
    tb.run(main)
