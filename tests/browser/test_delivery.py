"""The shipped site as it reaches users, in headless Chromium: opened straight
from disk it runs; served over http, its manifest shows no installability
errors, and once its service worker controls the page, a reload with the
server stopped still runs.

Usage: test_delivery.py SITE_DIR OUT_DIR
"""
import argparse
import os
import pathlib
import urllib.request

import tandril_browser as tb
from tandril_browser import check, say, step, wait_until


def runs(browser, load, server=None, splash_png=None):
    """The page loaded by load() shows the splash, then the main window, and
    Enter draws."""
    tb.check_splash(browser, load, server, splash_png)
    check(browser.driver.title == 'Tandril', f'the page is titled {browser.driver.title!r}')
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
    args = parser.parse_args()
    tb.OUT_DIR = args.out
    splash_png = os.path.join(args.site, 'splash.png')

    with tb.Browser(window=(1280, 900)) as browser:
        browser.before_every_page(tb.WATCH_WINDOWS)

        with step('opened from disk (file://), the page runs: splash, main window, Enter draws'):
            page = pathlib.Path(args.site, 'index.html').resolve().as_uri()
            runs(browser, lambda: browser.open(page))

        with tb.Server(args.site) as server:
            with step('served over http, the manifest shows no installability errors'):
                tb.check_splash(browser, lambda: browser.open(server.url), server, splash_png)
                manifest = browser.cdp('Page.getAppManifest')
                check(manifest.get('url', '').endswith('/manifest.webmanifest'),
                      f'the page has no manifest: {manifest}')
                check(not manifest.get('errors'), f'the manifest has errors: {manifest.get("errors")}')
                errors = browser.cdp('Page.getInstallabilityErrors')['installabilityErrors']
                check(errors == [], f'installability errors: {errors}')

            with step('once its service worker controls the page, a reload with the server stopped still runs'):
                wait_until(lambda: browser.js('return !!navigator.serviceWorker.controller'),
                           'the service worker to control the page')
        check(not answers(server.url), f'{server.url} still answers after the server was stopped')
        # Nothing from the browser's own cache: what comes must come from the
        # service worker.
        browser.cdp('Network.clearBrowserCache')
        runs(browser, browser.reload)
        check(browser.js('return !!navigator.serviceWorker.controller'),
              'the reloaded page is not under the service worker')
        say('the page ran offline, from the service worker\'s copy of the site')


if __name__ == '__main__':
    tb.run(main)
