"""Tandril's page through a window's life, in one engine, while the discs
move: the viewport enlarged, then Start (the discs drawn across the whole
new area, the strips beyond the first picture no longer the background);
shrunk, then Start (the picture keeps its size, cut by the area); the page
hidden and shown again, as a minimised window is (still animating, a Start
still drawing). After each step the canvas holds exactly the program's
picture, and the page animates.

The page is the benchmark build's (the shipped page and its script, plus
window.tandrilBench), served over http.

Usage: test_life.py SITE_DIR OUT_DIR [--engine E]
"""
import argparse
import os
import sys

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, fail, say, step, wait_until  # noqa: E402

FIRST_VIEWPORT = (800, 500)
LARGER_VIEWPORT = (1400, 850)
SMALLER_VIEWPORT = (900, 600)


def bench(browser, call):
    return browser.js(f'return window.tandrilBench ? window.tandrilBench.{call} : null')


def wait_ticks(browser, more, what='the page to animate'):
    target = bench(browser, 'ticks()') + more
    wait_until(lambda: bench(browser, 'ticks()') >= target, f'{what}: {more} more ticks')


def start(browser, how='Enter'):
    """A Start by Enter in the main window; returns the new scene's area
    (width, height) once its first tick has run."""
    scenes = bench(browser, 'scenes()')
    browser.press_enter()
    wait_until(lambda: bench(browser, 'scenes()') > scenes and bench(browser, 'sceneTicks()') >= 1,
               f'a Start by {how}')
    area = bench(browser, 'area()')
    client = browser.device_box('#client')
    check((area['width'], area['height']) == (client[2] - client[0], client[3] - client[1]),
          f'the scene\'s area {area} is not the client area {client}')
    return area['width'], area['height']


def fit_viewport(browser, size):
    browser.set_viewport(*size)
    wait_until(lambda: browser.device_box('#client')[2:] == browser.shot().size,
               'the main window to fill the viewport', tb.SHORT_TIMEOUT)


def strips_beyond(client, first, area):
    """The parts of the area (width, height) beyond the first picture
    (width, height), as screen rectangles: the strip to its right and the
    one below it."""
    left, top = client[:2]
    strips = []
    if area[0] > first[0]:
        strips.append(('right of', (left + first[0], top, left + area[0], top + area[1])))
    if area[1] > first[1]:
        strips.append(('below', (left, top + first[1], left + area[0], top + area[1])))
    return strips


def check_drawn_across(browser, client, first, area, name):
    """Within a few seconds the discs are seen across the whole area: the
    screen shows colour in every strip beyond the first picture."""
    strips = strips_beyond(client, first, area)
    screen = None

    def coloured():
        nonlocal screen
        screen = browser.shot()
        return all(tb.coloured_pixels(screen.crop(box)) > 0 for _, box in strips)

    try:
        wait_until(coloured, 'discs on the screen beyond the first picture', tb.SHORT_TIMEOUT, every=0.5)
    except tb.Failure:
        tb.save_failure(screen, name)
        blank = [where for where, box in strips if tb.coloured_pixels(screen.crop(box)) == 0]
        fail(f'the area beyond the first {first[0]} x {first[1]} picture ({", ".join(blank)} it) shows no disc: '
             f'{name}')
    say('discs on the screen in the strip ' + ' and the strip '.join(f'{where} the first picture ({box})'
                                                                     for where, box in strips))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('out')
    parser.add_argument('--engine', default='chromium', choices=tb.ENGINES)
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    os.makedirs(args.out, exist_ok=True)
    engine = args.engine

    with tb.Server(args.site) as server, tb.Browser(engine, window=(1280, 900)) as browser:
        browser.set_viewport(*FIRST_VIEWPORT)
        browser.open(server.url)
        wait_until(lambda: bench(browser, 'mainWindowShown()'), 'the main window')
        fit_viewport(browser, FIRST_VIEWPORT)

        with step(f'a Start at {FIRST_VIEWPORT[0]} x {FIRST_VIEWPORT[1]}'):
            first = start(browser)
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, first)

        with step(f'enlarged to {LARGER_VIEWPORT[0]} x {LARGER_VIEWPORT[1]}, then Start: the picture grows, '
                  'the discs are drawn across the whole area'):
            fit_viewport(browser, LARGER_VIEWPORT)
            larger = start(browser)
            check(larger[0] > first[0] and larger[1] > first[1], f'the area {larger} is not larger than {first}')
            check_drawn_across(browser, browser.device_box('#client'), first, larger, f'enlarged_{engine}.png')
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, larger)

        with step(f'shrunk to {SMALLER_VIEWPORT[0]} x {SMALLER_VIEWPORT[1]}, then Start: the picture keeps its '
                  'size, cut by the area'):
            fit_viewport(browser, SMALLER_VIEWPORT)
            smaller = start(browser)
            check(smaller[0] < larger[0] and smaller[1] < larger[1], f'the area {smaller} is not smaller')
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, larger)
            client = browser.device_box('#client')
            check(tb.coloured_pixels(browser.shot().crop(client)) > 0, 'no disc on the screen')

        with step('hidden and shown again, as a minimised window: still animating, and a Start draws'):
            hidden = browser.hide_and_show()
            if hidden:
                say(f'the page was hidden ({hidden})')
            else:
                say(f'{engine} here cannot hide a page: it was left shown')
            wait_ticks(browser, 100, 'the page to animate again')
            tb.check_canvas_is_picture(browser, larger)
            fit_viewport(browser, LARGER_VIEWPORT)
            again = start(browser)
            check(again == larger, f'the area {again} after the same viewport is not {larger}')
            wait_ticks(browser, 50)
            tb.check_canvas_is_picture(browser, larger)
            screen = browser.shot()
            screen.save(os.path.join(args.out, f'life_{engine}.png'))
            check(tb.coloured_pixels(screen.crop(browser.device_box('#client'))) > 0, 'no disc on the screen')


if __name__ == '__main__':
    tb.run(main, tb.engine_argument())
