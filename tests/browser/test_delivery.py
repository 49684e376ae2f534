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


def runs(browser, url, splash_png, reload=False):
    """The page at url (or reloaded) shows the splash, then the main window,
    and Enter draws."""
    tb.check_splash(browser, url, splash_png, reload)
    check(browser.driver.title == 'Tandril', f'the page is titled {browser.driver.title!r}')
    tb.check_enter_draws(browser)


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
            runs(browser, pathlib.Path(args.site, 'index.html').resolve().as_uri(), splash_png)

        server = tb.Server(args.site)
        try:
            with step('served over http, the manifest shows no installability errors'):
                tb.check_splash(browser, server.url, splash_png)
                manifest = browser.cdp('Page.getAppManifest')
                check(manifest.get('url', '').endswith('/manifest.webmanifest'),
                      f'the page has no manifest: {manifest}')
                check(not manifest.get('errors'), f'the manifest has errors: {manifest.get("errors")}')
                errors = wait_until(lambda: browser.cdp('Page.getInstallabilityErrors'),
                                    'the installability errors')['installabilityErrors']
                check(errors == [], f'installability errors: {errors}')

            with step('once its service worker controls the page, a reload with the server stopped still runs'):
                wait_until(lambda: browser.js('return !!navigator.serviceWorker.controller'),
                           'the service worker to control the page')
        finally:
            server.stop()
        try:
            urllib.request.urlopen(server.url, timeout=5)
            tb.fail(f'{server.url} still answers after the server was stopped')
        except OSError:
            pass
        # Nothing from the browser's own cache: what comes must come from the
        # service worker.
        browser.cdp('Network.clearBrowserCache')
        runs(browser, server.url, splash_png, reload=True)
        check(browser.js('return !!navigator.serviceWorker.controller'),
              'the reloaded page is not under the service worker')
        say('the page ran offline from the service worker\'s cache')


if __name__ == '__main__':
    tb.run(main)
