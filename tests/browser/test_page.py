"""Tandril's page in one engine, as a user meets it: the splash, the main
window, Start by Enter and by click, the About box over the running picture
and the refused Start in a small viewport; then the first frame of the fixed
scene, the same as the Linux program's, and the ticks and frames a second.
Leaves in OUT_DIR: tandril-web_ENGINE.png, the page after some seconds of
animation; about_ENGINE.png, the About box over it; too_small_ENGINE.png, the
warning in the small viewport.

The page is the benchmark build's (the shipped page and its script, plus
window.tandrilBench, which counts ticks and scenes), served over http.

Usage: test_page.py SITE_DIR FIRST_FRAME_TOOL OUT_DIR VERSION [--engine E]
(VERSION in three parts, as About shows it)
"""
import argparse
import os
import sys

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, fail, say, step, wait_until  # noqa: E402

VIEWPORT = (1280, 757)
# Too low for the largest disc below the menu bar, and wide enough for
# every engine's window (WebKitGTK's MiniBrowser is at least 447 px wide).
SMALL_VIEWPORT = (480, 140)
# Seconds of animation in the screenshot, counted in ticks.
SCREENSHOT_TICKS = 300


def about_lines(version):
    return [f'Tandril v.{version} ', '', 'Development: Corvane Development Team',
            'QA: Corvane Quality Assurance Team', '',
            'Copyright \u00a9 2017 Corvane. Released under the MIT License.', 'https://corvane.example.com']


TOO_SMALL_LINES = ['The window is too small for the animation.', 'Please enlarge the window and press Start again.']


def bench(browser, call):
    return browser.js(f'return window.tandrilBench.{call}')


def dialog(browser):
    """The message box as shown: None while closed, else its title, its
    text's lines as given and whether they are laid out so, whether it is modal and
    whether it warns."""
    return browser.js("""
        const box = document.getElementById('message');
        if (!box.open) return null;
        const text = box.querySelector('.text');
        return {
          title: box.querySelector('.title').textContent,
          lines: text.textContent.split('\\n'),
          // Whether each line given starts below the one before, as laid
          // out (innerText's lines differ between engines).
          breaksKept: (function () {
            const node = text.firstChild;
            let at = 0;
            let lastTop = -Infinity;
            const range = document.createRange();
            // Where one character is laid out (WebKit adds the line break
            // before it, as a box of its own, to the first character's).
            function top(offset) {
              range.setStart(node, offset);
              range.setEnd(node, offset + 1);
              const boxes = range.getClientRects();
              return boxes[boxes.length - 1].top;
            }
            for (const line of node.data.split('\\n')) {
              const shown = line.trimEnd().length;
              if (shown) {
                if (top(at) <= lastTop) return false;
                lastTop = top(at + shown - 1);
              }
              at += line.length + 1;
            }
            return true;
          })(),
          modal: box.matches(':modal'),
          warning: box.classList.contains('warning'),
          buttons: Array.from(box.querySelectorAll('button')).map(b => b.textContent),
          focused: document.activeElement && document.activeElement.textContent,
        };""")


def check_dialog(shown, title, lines, warning):
    check(shown is not None, 'no message box')
    check(shown['modal'], 'the message box is not modal')
    check(shown['title'] == title, f'the message box is titled {shown["title"]!r}, not {title!r}')
    check(shown['lines'] == lines, f'the message box says {shown["lines"]}, not {lines}')
    check(shown['breaksKept'], 'the message box runs its lines together')
    check(shown['buttons'] == ['OK'], f'the message box has the buttons {shown["buttons"]}, not OK alone')
    check(shown['focused'] == 'OK', 'OK does not have the focus')
    check(shown['warning'] == warning, 'the message box ' + ('lacks' if warning else 'has') + ' the warning sign')


def without(screen, box, margin):
    """The screenshot with box (and its shadow, margin pixels around) blanked."""
    left, top, right, bottom = box
    blanked = screen.copy()
    blanked.paste((0, 0, 0), (max(0, left - margin), max(0, top - margin),
                              min(screen.width, right + margin), min(screen.height, bottom + margin)))
    return blanked


def wait_ticks(browser, more):
    """Waits until the page has run more ticks than now."""
    target = bench(browser, 'ticks()') + more
    wait_until(lambda: bench(browser, 'ticks()') >= target, f'{more} more ticks')


def enter_on_button(browser):
    """Enter, where it lands on a focused button (a menu entry, OK). Where
    the engine's driver cannot work a button by a key, a click on the
    focused button in its place."""
    if browser.keys_work_buttons:
        browser.press_enter()
    else:
        browser.click()


def closes_without_start(browser, close, how):
    """Opens About, closes it by close(), and checks that no scene started
    behind it: the page runs on with the scene it had."""
    browser.click('#About1')
    wait_until(lambda: dialog(browser), 'the About box')
    scenes = bench(browser, 'scenes()')
    close()
    wait_until(lambda: dialog(browser) is None, f'the About box to close by {how}', tb.SHORT_TIMEOUT)
    wait_ticks(browser, 10)
    check(bench(browser, 'scenes()') == scenes, f'closing the About box by {how} started a new scene behind it')
    check(browser.js('return document.activeElement.id') == 'client',
          f'after the About box closed by {how}, the main window does not have the focus')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('first_frame')
    parser.add_argument('out')
    parser.add_argument('version')
    parser.add_argument('--engine', default='chromium', choices=tb.ENGINES)
    args = parser.parse_args()
    engine = args.engine
    tb.OUT_DIR = args.out
    os.makedirs(args.out, exist_ok=True)
    lines = about_lines(args.version)

    with tb.Server(args.site) as server, tb.Browser(engine, window=(1280, 900)) as browser:
        browser.set_viewport(*VIEWPORT)

        with step('the splash first, centred, without the main window'):
            tb.check_splash(browser, lambda: browser.open(server.url), server, os.path.join(args.site, 'splash.png'))

        with step('then the main window: its title, its menu bar, its drawing area in the button face'):
            check(browser.title() == 'Tandril', f'the page is titled {browser.title()!r}')
            entries = browser.js("""return Array.from(document.querySelectorAll('#MainMenu1 button'))
                .map(b => [b.textContent, b.getBoundingClientRect().top, b.getBoundingClientRect().height])""")
            check([e[0] for e in entries] == ['Start', 'About'], f'the menu bar holds {[e[0] for e in entries]}')
            check(all(e[1] == 0 and e[2] > 0 for e in entries), 'the menu entries are not in a bar at the top')
            icon = browser.js_async("""
                const done = arguments[arguments.length - 1];
                const image = new Image();
                image.onload = () => done([image.naturalWidth, image.naturalHeight]);
                image.onerror = () => done(null);
                image.src = document.querySelector('link[rel=icon]').href;""")
            check(icon == [64, 64], f'the page\'s icon is {icon}, not a 64 x 64 picture')
            client = browser.device_box('#client')
            bar = browser.device_box('#MainMenu1')
            screen = browser.shot()
            check(client[1] == bar[3] and client[2:] == screen.size,
                  f'the client area {client} does not fill the viewport below the menu bar {bar}')
            check(tb.only_colour(screen.crop(client), tb.BUTTON_FACE),
                  'the drawing area shows more than the button face before the first Start')
            check(bench(browser, 'area()') is None, 'a scene runs before any Start')

        with step('the menu entries by keyboard: Tab reaches them, Enter on one does that entry alone'):
            # The page's focus is on the document: the first Tab goes to Start.
            browser.js('document.activeElement.blur()')
            focused = []
            for _ in range(2):
                browser.press('Tab')
                focused.append(browser.js('return document.activeElement.textContent'))
            check(focused == ['Start', 'About'], f'Tab reached {focused}, not Start, then About')
            enter_on_button(browser)
            check_dialog(wait_until(lambda: dialog(browser), 'the About box by the keyboard'), 'Tandril', lines,
                         warning=False)
            enter_on_button(browser)
            wait_until(lambda: dialog(browser) is None, 'the About box to close by Enter', tb.SHORT_TIMEOUT)
            check(bench(browser, 'area()') is None, 'Enter on About, or on its OK, started a scene')

        with step(f'a Start in a {SMALL_VIEWPORT[0]} x {SMALL_VIEWPORT[1]} viewport: the warning, and nothing '
                  'else changes'):
            browser.set_viewport(*SMALL_VIEWPORT)
            # The viewport's new size is laid out and painted: two screenshots
            # of that size alike (a busy machine may show a layout half done).
            small = tuple(round(v * browser.ratio()) for v in SMALL_VIEWPORT)
            shots = []

            def settled():
                shots[:] = shots[-1:] + [browser.shot()]
                return (len(shots) == 2 and shots[1].size == small and tb.same(shots[0], shots[1])
                        and shots[1])
            before = wait_until(settled, 'a settled screenshot of the small viewport')
            browser.press_enter()
            check_dialog(wait_until(lambda: dialog(browser), 'the warning'), 'Tandril', TOO_SMALL_LINES, warning=True)
            during = browser.shot()
            during.save(os.path.join(args.out, f'too_small_{engine}.png'))
            box = browser.device_box('#message')
            # Beyond the box and its shadow (tandril.css: 4 px down, 16 px blur).
            margin = round(24 * browser.ratio())
            check(tb.same(without(before, box, margin), without(during, box, margin)),
                  'the refused Start changed the screen beside the warning')
            enter_on_button(browser)
            wait_until(lambda: dialog(browser) is None, 'the warning to close by Enter', tb.SHORT_TIMEOUT)
            after = browser.shot()
            if not tb.same(before, after):
                tb.save_failure(after, 'small_after.png')
                fail('the screen is not as before the refused Start: small_after.png')
            check(bench(browser, 'area()') is None, 'the refused Start started a scene')

        with step('Enter brings discs and trails'):
            browser.set_viewport(*VIEWPORT)
            wait_until(lambda: browser.device_box('#client')[2:] == browser.shot().size,
                       'the main window to fill the viewport again', tb.SHORT_TIMEOUT)
            client = tb.check_enter_draws(browser)
            area = bench(browser, 'area()')
            check([area['width'], area['height']] == [client[2] - client[0], client[3] - client[1]],
                  f'the scene\'s area {area} is not the client area {client}')

        with step('the screenshot of the running page'):
            target = bench(browser, 'sceneTicks()') + SCREENSHOT_TICKS
            wait_until(lambda: bench(browser, 'sceneTicks()') >= target, f'{SCREENSHOT_TICKS} ticks of animation')
            path = os.path.join(args.out, f'tandril-web_{engine}.png')
            browser.shot().save(path)
            say(f'the page after {SCREENSHOT_TICKS} ticks: {path}')

        with step('About: a modal box of seven lines and OK, while the picture changes behind it and Start '
                  'takes no click'):
            browser.click('#About1')
            shown = wait_until(lambda: dialog(browser), 'the About box')
            check_dialog(shown, 'Tandril', lines, warning=False)
            box = browser.device_box('#message')
            margin = round(24 * browser.ratio())
            screen = browser.shot()
            screen.save(os.path.join(args.out, f'about_{engine}.png'))
            first = without(screen, box, margin)
            wait_until(lambda: not tb.same(first, without(browser.shot(), box, margin)),
                       'the picture to change behind the About box')
            check(dialog(browser) is not None, 'the About box closed by itself')
            # The main window behind it takes no command meanwhile.
            scenes = bench(browser, 'scenes()')
            browser.click('#Start1')
            wait_ticks(browser, 10)
            check(bench(browser, 'scenes()') == scenes and dialog(browser) is not None,
                  'a click on Start behind the About box went through')
            browser.click('#message button')
            wait_until(lambda: dialog(browser) is None, 'the About box to close by OK', tb.SHORT_TIMEOUT)

        with step('closing About starts nothing behind it: by Enter, by OK, by Enter after a click beside it'
                  + (', by Enter held down' if browser.can_hold_keys else '')):
            closes_without_start(browser, lambda: enter_on_button(browser), 'Enter')
            closes_without_start(browser, lambda: browser.click('#message button'), 'OK')

            def click_beside_then_enter():
                # On the page behind the box, then on the box beside its text:
                # OK keeps the focus, and Enter answers the box.
                browser.click_at(10, VIEWPORT[1] - 10)
                browser.click('#message .text')
                check(dialog(browser) is not None, 'a click beside the About box closed it')
                check(dialog(browser)['focused'] == 'OK', 'after a click beside the About box, OK lost the focus')
                enter_on_button(browser)
            closes_without_start(browser, click_beside_then_enter, 'Enter after a click beside it')
            if browser.can_hold_keys:
                closes_without_start(browser, lambda: browser.hold_enter(5), 'Enter held down')

        with step('Start by Enter and by a click starts the scene again'):
            for how, start in (('Enter', browser.press_enter), ('a click on Start', lambda: browser.click('#Start1'))):
                scenes = bench(browser, 'scenes()')
                start()
                wait_until(lambda: bench(browser, 'scenes()') > scenes, f'{how} in the main window to start again')

        with step('a refused Start while the scene runs leaves the scene\'s area as it was'):
            area = bench(browser, 'area()')
            browser.set_viewport(*SMALL_VIEWPORT)
            browser.press_enter()
            check_dialog(wait_until(lambda: dialog(browser), 'the warning'), 'Tandril', TOO_SMALL_LINES, warning=True)
            wait_ticks(browser, 10)
            check(bench(browser, 'area()') == area, f'the refused Start changed the area {area}')
            browser.click('#message button')
            wait_until(lambda: dialog(browser) is None, 'the warning to close by OK', tb.SHORT_TIMEOUT)
            browser.set_viewport(*VIEWPORT)

        with step('the first frame of the fixed scene: the same bytes as the Linux program draws, on the '
                  'canvas and on the screen'):
            tb.check_first_frame(browser, server.url, args.first_frame, f'1x_{engine}')

        with step('ticks and frames a second'):
            tb.report_rates(browser, server.url)


if __name__ == '__main__':
    tb.run(main, tb.engine_argument())
