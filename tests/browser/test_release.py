"""A new release of the site reaching a returning visitor, in one engine.

The site is served as `python3 -m http.server` serves it, its files a day
old, and again with `Cache-Control: max-age=600` on every answer: under
either, the browser's own HTTP cache holds the first release's files as
still fresh when the second comes. A visit (the service worker takes
control), then a new release put in place (a changed page, style and
program, and the new service worker a rebuild makes), a visit, a reload, a
visit again: the new release shows by the reload at the latest, and every
load shows one release whole, never the files of two.

Each release marks its page, its style and its program with its number, so
that a load shows which release each came from.

Usage: test_release.py SITE_DIR [--engine E]
"""
import argparse
import hashlib
import os
import re
import shutil
import sys
import tempfile
import time

# The browser driver the tests share with the benchmarks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'harness', 'browser'))
import tandril_browser as tb  # noqa: E402
from tandril_browser import check, say, step, wait_until  # noqa: E402

DAY = 24 * 3600  # s

# How each server answers: a name, and the headers it adds.
SERVERS = [
    ('the plain server, files a day old', {}),
    ('Cache-Control: max-age=600', {'Cache-Control': 'max-age=600'}),
]

# Which release the page, its style and its program come from, once the
# page has loaded whole: [page, style, program] (null where unmarked).
RELEASES_SHOWN = """
if (document.readyState !== 'complete' || typeof tandrilLoaded === 'undefined') return null;
const meta = document.querySelector('meta[name="tandril-release"]');
return [meta ? meta.content : null,
        getComputedStyle(document.documentElement).getPropertyValue('--tandril-release').trim() || null,
        window.tandrilRelease || null];
"""

# The site's caches that the service worker keeps, by name.
CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then(done, function (error) { done({ error: String(error) }); });
"""


def mark(folder, release):
    """Marks the site in folder as the given release (a string): its page,
    style and program say so. The page names the files it refers to by
    their content, as the build writes it (name?v=digest): so it does here
    too."""
    with open(os.path.join(folder, 'tandril.css'), 'a', encoding='utf-8') as f:
        f.write(f'\n:root {{ --tandril-release: {release}; }}\n')
    with open(os.path.join(folder, tb.PROGRAM_SCRIPT), 'a', encoding='utf-8') as f:
        f.write(f'\nself.tandrilRelease = "{release}";\n')
    page = os.path.join(folder, 'index.html')
    with open(page, encoding='utf-8') as f:
        text = re.sub(r'\n<meta name="tandril-release"[^>]*>', '', f.read())

    def named_by_content(found):
        with open(os.path.join(folder, found.group(1)), 'rb') as referred:
            return f'="{found.group(1)}?v={hashlib.sha256(referred.read()).hexdigest()[:16]}"'
    text = re.sub(r'="([^"?/]+)\?v=[0-9a-f]+"', named_by_content, text)
    with open(page, 'w', encoding='utf-8') as f:
        f.write(text.replace('<head>', f'<head>\n<meta name="tandril-release" content="{release}">', 1))


def new_worker(folder, version):
    """The service worker as a rebuild writes it for a changed site: the same
    but for its version. Returns the version it had."""
    worker = os.path.join(folder, 'sw.js')
    with open(worker, encoding='utf-8') as f:
        text = f.read()
    found = re.search(r"const version = '([^']*)';", text)
    check(found is not None, 'sw.js names no version')
    with open(worker, 'w', encoding='utf-8') as f:
        f.write(text.replace(found.group(0), f"const version = '{version}';"))
    return found.group(1)


def age(folder, seconds):
    """Gives every file in folder a modification time that many seconds ago."""
    then = time.time() - seconds
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (then, then))


def shown(browser, when):
    """The release the loaded page shows, whole: fails on a mix."""
    releases = wait_until(lambda: browser.js(RELEASES_SHOWN), f'the page to load ({when})')
    check(len(set(releases)) == 1,
          f'{when}: a mix of releases: the page from {releases[0]}, its style from {releases[1]}, '
          f'its program from {releases[2]}')
    return releases[0]


def cache_versions(browser):
    names = browser.js_async(CACHES)
    check(isinstance(names, list), f'the page cannot read its caches: {names}')
    return [name.rsplit(' ', 1)[-1] for name in names if name.startswith('tandril ')]


def release_reaches_visitor(browser, site, headers):
    folder = tempfile.mkdtemp(prefix='tandril-release-')
    try:
        served = os.path.join(folder, 'site')
        shutil.copytree(site, served)
        mark(served, '1')
        age(served, DAY)
        with tb.PlainServer(served, headers) as server:
            browser.open(server.url)
            check(shown(browser, 'the first visit') == '1', 'the first visit does not show the first release')
            wait_until(lambda: browser.js('return !!navigator.serviceWorker.controller'),
                       'the service worker to control the page')
            old_version = cache_versions(browser)
            check(len(old_version) == 1, f'the site keeps the caches {old_version}, not one')

            # The new release, as a rebuild and a copy to the server put it
            # in place: its files new, the others as they were.
            mark(served, '2')
            version = new_worker(served, old_version[0] + '-next')
            check(version == old_version[0], f'the worker\'s version {version} is not its cache\'s {old_version}')

            browser.open(server.url)
            first = shown(browser, 'the visit after the release')
            # The visit brings the new worker, which takes over once it has
            # the whole release.
            wait_until(lambda: cache_versions(browser) == [old_version[0] + '-next'],
                       'the new worker to keep the new release alone')
            browser.reload()
            check(shown(browser, 'the reload') == '2', 'the reload after the visit still shows the old release')
            browser.open(server.url)
            check(shown(browser, 'the visit after the reload') == '2', 'the next visit shows the old release')
            say(f'release 2 shown: {"at the visit after it" if first == "2" else "from the reload on"}; '
                'each load one release whole')
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('--engine', default='chromium', choices=tb.ENGINES)
    args = parser.parse_args()

    with tb.Browser(args.engine, window=(1280, 900)) as browser:
        # Each server has a port, and so the site an origin, of its own:
        # a worker and caches of its own.
        for name, headers in SERVERS:
            with step(f'{name}: visit, a new release, visit, reload, visit: the new release by the reload, '
                      'never a mix'):
                release_reaches_visitor(browser, args.site, headers)


if __name__ == '__main__':
    tb.run(main, tb.engine_argument())
