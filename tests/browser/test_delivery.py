"""The shipped site as it reaches users, in one engine: opened straight from
disk it runs; served over http, its manifest shows no installability errors
(where the engine tells them), and once its service worker controls the
page, a reload with the server stopped still runs.

Usage: test_delivery.py SITE_DIR OUT_DIR [--engine E]
"""
import argparse
import os
import pathlib
import sys
import urllib.request

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, say, step, wait_until  # noqa: E402


def runs(browser, load, server=None, splash_png=None):
    """The page loaded by load() shows the splash, then the main window, and
    Enter draws."""
    tb.check_splash(browser, load, server, splash_png)
    check(browser.title() == 'Tandril', f'the page is titled {browser.title()!r}')
    tb.check_enter_draws(browser)


def answers(url):
    try:
        with urllib.request.urlopen(url, timeout=5):
            return True
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('out')
    parser.add_argument('--engine', default='chromium', choices=tb.ENGINES)
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    splash_png = os.path.join(args.site, 'splash.png')

    with tb.Browser(args.engine, window=(1280, 900)) as browser:
        with step('opened from disk (file://), the page runs: splash, main window, Enter draws'), \
                tb.site_on_disk(args.site) as page:
            runs(browser, lambda: browser.open(pathlib.Path(page).as_uri()))

        with tb.Server(args.site) as server:
            with step('served over http' + (', the manifest shows no installability errors'
                                             if browser.can_check_installability else '')):
                tb.check_splash(browser, lambda: browser.open(server.url), server, splash_png)
                if browser.can_check_installability:
                    errors = browser.installability_errors()
                    check(errors == [], f'installability errors: {errors}')

            with step('once its service worker controls the page, a reload with the server stopped still runs'):
                wait_until(lambda: browser.js('return !!navigator.serviceWorker.controller'),
                           'the service worker to control the page')
        check(not answers(server.url), f'{server.url} still answers after the server was stopped')
        # Nothing from the browser's own cache: what comes must come from the
        # service worker.
        browser.forget_http_cache()
        runs(browser, browser.reload)
        check(browser.js('return !!navigator.serviceWorker.controller'),
              'the reloaded page is not under the service worker')
        say('the page ran offline, from the service worker\'s copy of the site')


if __name__ == '__main__':
    tb.run(main, tb.engine_argument())
