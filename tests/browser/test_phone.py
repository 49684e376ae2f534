"""Tandril's page on a phone, in Chromium's device emulation (a touch screen,
device pixel ratio 3): held upright, a tap on Start; the picture taps and
drags pass over, two fingers zoom into it as anywhere on the page, and it
is named for a screen reader; then the phone turned to landscape and a Start
again: the discs drawn across the whole new area, the strip beyond the
upright picture no longer the background. After each Start the canvas holds
exactly the program's picture.

The page is the benchmark build's (the shipped page and its script, plus
window.tandrilBench), served over http.

Usage: test_phone.py SITE_DIR OUT_DIR
"""
import argparse
import os
import sys

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, say, step, wait_until  # noqa: E402
from test_life import bench, check_drawn_across, wait_ticks  # noqa: E402

# A phone of CSS size 412 x 915 at ratio 3, as many are.
PHONE = (412, 915)
RATIO = 3


def hold_phone(browser, landscape, loaded=True):
    """The page as the phone shows it, upright or turned (and once loaded,
    waits until it is laid out so)."""
    width, height = (PHONE[1], PHONE[0]) if landscape else PHONE
    browser.cdp('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': RATIO, 'mobile': True,
        'screenOrientation': {'type': 'landscapePrimary', 'angle': 90} if landscape
        else {'type': 'portraitPrimary', 'angle': 0}})
    browser.cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    if loaded:
        wait_for_phone(browser, landscape)


def wait_for_phone(browser, landscape):
    width, height = (PHONE[1], PHONE[0]) if landscape else PHONE
    wait_until(lambda: browser.js('return [innerWidth, innerHeight, devicePixelRatio]') == [width, height, RATIO],
               f'the page at {width} x {height}, ratio {RATIO}', tb.SHORT_TIMEOUT)


def middle(browser, selector):
    return browser.js("""
        const box = document.querySelector(arguments[0]).getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];""", selector)


def tap(browser, x, y):
    """A finger down and up at a point of the viewport (CSS pixels)."""
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def tap_start(browser):
    """A tap on Start; returns the new scene's area once its first tick ran."""
    scenes = bench(browser, 'scenes()')
    tap(browser, *middle(browser, '#Start1'))
    wait_until(lambda: bench(browser, 'scenes()') > scenes and bench(browser, 'sceneTicks()') >= 1,
               'a Start by a tap')
    area = bench(browser, 'area()')
    client = browser.device_box('#client')
    check((area['width'], area['height']) == (client[2] - client[0], client[3] - client[1]),
          f'the scene\'s area {area} is not the client area {client}')
    return area['width'], area['height']


def drag(browser, x, y, dx, dy):
    """One finger down at a point, moved by (dx, dy) in steps, and up."""
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
    for step_ in range(1, 21):
        browser.cdp('Input.dispatchTouchEvent', {'type': 'touchMove',
                                                 'touchPoints': [{'x': x + dx * step_ / 20, 'y': y + dy * step_ / 20}]})
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def spread(browser, x, y):
    """Two fingers down on either side of a point, spread apart, and up."""
    def fingers(apart):
        return [{'x': x - apart, 'y': y, 'id': 0}, {'x': x + apart, 'y': y, 'id': 1}]
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': fingers(20)})
    for apart in range(25, 150, 5):
        browser.cdp('Input.dispatchTouchEvent', {'type': 'touchMove', 'touchPoints': fingers(apart)})
    browser.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def zoom(browser):
    return browser.js('return [visualViewport.scale, scrollX, scrollY]')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('out')
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    os.makedirs(args.out, exist_ok=True)

    with tb.Server(args.site) as server, tb.Browser('chromium', window=(1280, 900)) as browser:
        hold_phone(browser, landscape=False, loaded=False)
        browser.open(server.url)
        wait_until(lambda: bench(browser, 'mainWindowShown()'), 'the main window')
        wait_for_phone(browser, landscape=False)

        with step(f'upright ({PHONE[0]} x {PHONE[1]}, ratio {RATIO}): a tap on Start draws'):
            upright = tap_start(browser)
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, upright)
            check(tb.coloured_pixels(browser.shot().crop(browser.device_box('#client'))) > 0, 'no disc on the screen')

        with step('on the picture a tap and a drag do nothing, two fingers zoom in'):
            scenes = bench(browser, 'scenes()')
            x, y = middle(browser, '#client')
            tap(browser, x, y)
            drag(browser, x, y - 100, -100, 300)
            wait_ticks(browser, 20)
            check(bench(browser, 'scenes()') == scenes, 'a tap or a drag on the picture started a scene')
            check(zoom(browser) == [1, 0, 0], f'a tap or a drag on the picture zoomed or moved the page: '
                                              f'{zoom(browser)}')
            check(not browser.js('return document.getElementById("message").open'), 'a message box opened')
            spread(browser, x, y)
            zoomed = wait_until(lambda: (lambda z: z[0] > 1.5 and z)(zoom(browser)),
                                'two fingers spread over the picture to zoom in', tb.SHORT_TIMEOUT, every=0.2)
            say(f'a spread of two fingers over the picture zoomed the page {zoomed[0]:.2f} times')
            browser.cdp('Emulation.setPageScaleFactor', {'pageScaleFactor': 1})
            wait_until(lambda: zoom(browser)[0] == 1, 'the page back at its own scale', tb.SHORT_TIMEOUT)

        with step('the canvas is named as an image for a screen reader'):
            canvas = browser.driver.find_element('css selector', '#img canvas')
            role, name = canvas.aria_role, canvas.accessible_name
            check(role in ('img', 'image'), f'the canvas\'s role is {role!r}, not an image')
            check('disc' in name.lower(), f'the canvas\'s accessible name {name!r} does not say what it shows')
            say(f'the canvas: role {role}, named "{name}"')

        with step(f'turned to landscape ({PHONE[1]} x {PHONE[0]}), a tap on Start: the discs across the whole '
                  'area'):
            hold_phone(browser, landscape=True)
            wait_until(lambda: browser.device_box('#client')[2:] == browser.shot().size,
                       'the main window to fill the turned viewport', tb.SHORT_TIMEOUT)
            turned = tap_start(browser)
            check(turned[0] > upright[0], f'the turned area {turned} is not wider than {upright}')
            check_drawn_across(browser, browser.device_box('#client'), upright, turned, 'landscape_chromium.png')
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, (max(upright[0], turned[0]), max(upright[1], turned[1])))
            browser.shot().save(os.path.join(args.out, 'phone_landscape_chromium.png'))


if __name__ == '__main__':
    tb.run(main)
