"""What the browser tests share: a headless Chromium driven through Selenium,
a local web server, waiting for what the page shows, and screenshots and
pictures as Pillow images.

Run with Debian's own Python (/usr/bin/python3), which has the distribution's
Selenium and Pillow. A test that finds Chromium, its driver, Selenium or
Pillow missing ends as skipped (status 77).
"""
import base64
import contextlib
import gzip
import io
import os
import shutil
import http.server
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse

SKIPPED = 77

# Loaded by need(): the test exits as skipped before any of these is used
# when they are missing.
webdriver = None
WebDriverException = None
Service = None
Keys = None
ActionChains = None
Image = None
ImageChops = None

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


def chromium_arguments(profile, window, scale=None, extra=()):
    """The command line of a headless Chromium here, for the tests and the
    benchmark alike: a profile folder of its own, a window of (width, height),
    a device scale if given (the flag a high-density screen gives the browser:
    the page sees devicePixelRatio, screenshots come in device pixels). As
    root it needs --no-sandbox; on this closed network its background
    connections would only fail."""
    arguments = ['--headless=new', '--no-sandbox', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', f'--user-data-dir={profile}',
                 f'--window-size={window[0]},{window[1]}', *extra]
    if scale:
        arguments.append(f'--force-device-scale-factor={scale}')
    return arguments

# Generous: the machine may be loaded, and waiting ends as soon as the
# condition holds.
LOAD_TIMEOUT = 60  # s
SHORT_TIMEOUT = 20  # s

# The main window's background (tandril.css): the button face.
BUTTON_FACE = (0xf0, 0xf0, 0xf0)


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def check(condition, message):
    if not condition:
        fail(message)


def say(message):
    print(message, flush=True)


def need():
    """Ends the test as skipped unless everything it drives is installed."""
    global webdriver, WebDriverException, Service, Keys, ActionChains, Image, ImageChops
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            say(f'SKIPPED: {program} is not installed (Debian: chromium, chromium-driver)')
            sys.exit(SKIPPED)
    try:
        from selenium import webdriver as selenium_webdriver
        from selenium.common.exceptions import WebDriverException as webdriver_exception
        from selenium.webdriver.chrome.service import Service as service
        from selenium.webdriver.common.action_chains import ActionChains as chains
        from selenium.webdriver.common.keys import Keys as keys
    except ImportError:
        say('SKIPPED: Selenium is not installed for this Python (Debian: python3-selenium)')
        sys.exit(SKIPPED)
    try:
        from PIL import Image as image, ImageChops as image_chops
    except ImportError:
        say('SKIPPED: Pillow is not installed for this Python (Debian: python3-pil)')
        sys.exit(SKIPPED)
    webdriver, WebDriverException, Service = selenium_webdriver, webdriver_exception, service
    ActionChains, Keys = chains, keys
    Image, ImageChops = image, image_chops


def run(main):
    """Runs main() as the whole test: a failed check ends it with status 1
    and its message."""
    need()
    try:
        main()
    except Failure as failure:
        say(f'FAILED: {failure}')
        sys.exit(1)
    except Exception:
        traceback.print_exc()
        say('FAILED: the test itself broke')
        sys.exit(1)
    say('passed')


def wait_until(condition, what, timeout=LOAD_TIMEOUT, every=0.05):
    """Calls condition() until it returns something true, and returns that;
    fails after timeout seconds, naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            fail(f'{what}: not within {timeout} s')
        time.sleep(every)


class Browser:
    """One headless Chromium with a profile of its own, at a device scale
    (see chromium_arguments)."""

    def __init__(self, window=(1280, 900), scale=None):
        self.profile = tempfile.mkdtemp(prefix='tandril-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in chromium_arguments(self.profile, window, scale):
            options.add_argument(argument)
        # The tests wait for what they need themselves, the splash included,
        # which is over before a page's load event on a busy machine.
        options.page_load_strategy = 'none'
        service = Service(CHROMEDRIVER)
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.driver.set_script_timeout(LOAD_TIMEOUT)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def before_every_page(self, script):
        """Runs script in every page this browser opens from now on, before
        the page's own scripts."""
        self.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': script})

    def open(self, url):
        self._navigate(lambda: self.driver.get(url))

    def reload(self):
        self._navigate(self.driver.refresh)

    def _navigate(self, go):
        """go(), then waits until the page it brings has replaced the one
        before, whose scripts the tests would otherwise still read."""
        self.js('window.tandrilLeft = true')

        def arrived():
            try:
                return self.js('return !window.tandrilLeft')
            except WebDriverException:
                return False  # between the two pages

        go()
        wait_until(arrived, 'the new page')

    def shot(self):
        """The viewport as the screen shows it, in device pixels, as RGB."""
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert('RGB')

    def ratio(self):
        return self.js('return window.devicePixelRatio')

    def device_box(self, selector):
        """The element's rectangle in device pixels (left, top, right,
        bottom), as a screenshot shows it, or None without the element."""
        box = self.js("""
            const element = document.querySelector(arguments[0]);
            if (!element) return null;
            const box = element.getBoundingClientRect();
            return [box.left, box.top, box.right, box.bottom];""", selector)
        if box is None:
            return None
        ratio = self.ratio()
        return tuple(round(v * ratio) for v in box)

    def set_viewport(self, width, height):
        """Sizes the window so that the viewport is width x height CSS
        pixels (the window has a frame of its own even headless, whose
        size a new browser settles only after a while)."""
        def fitted():
            inner = self.js('return [innerWidth, innerHeight]')
            if inner == [width, height]:
                return True
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer['width'] + width - inner[0], outer['height'] + height - inner[1])
            return False
        wait_until(fitted, f'a viewport of {width} x {height}', SHORT_TIMEOUT, every=0.25)

    def press_enter(self):
        """Enter, pressed and let go, as the keyboard gives it to whatever
        has the focus."""
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()

    def hold_enter(self, repeats):
        """Enter held down: one press, then repeats the keyboard's
        auto-repeat sends, then the release."""
        key = {'key': 'Enter', 'code': 'Enter', 'windowsVirtualKeyCode': 13, 'nativeVirtualKeyCode': 13}
        self.cdp('Input.dispatchKeyEvent', dict(key, type='rawKeyDown'))
        self.cdp('Input.dispatchKeyEvent', dict(key, type='char', text='\r'))
        for _ in range(repeats):
            self.cdp('Input.dispatchKeyEvent', dict(key, type='rawKeyDown', autoRepeat=True))
            self.cdp('Input.dispatchKeyEvent', dict(key, type='char', text='\r', autoRepeat=True))
        self.cdp('Input.dispatchKeyEvent', dict(key, type='keyUp'))

    def click(self, selector):
        """A mouse click in the middle of the element."""
        element = self.driver.find_element('css selector', selector)
        ActionChains(self.driver).move_to_element(element).click().perform()


class Server:
    """A static web server on 127.0.0.1 at a free port, serving folder: the
    standard library's, as `python3 -m http.server --bind 127.0.0.1` runs
    it, in a thread of the test, so that the test can hold the program's
    script back for a while (hold) and stop the server (stop)."""

    def __init__(self, folder):
        self.held = None
        self.release_held = threading.Event()
        owner = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                if owner.held and urllib.parse.urlsplit(self.path).path.endswith('/' + owner.held):
                    owner.release_held.wait(LOAD_TIMEOUT)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        self.server.daemon_threads = True
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def hold(self, name):
        """Requests for the file name wait from now on until release()."""
        self.release_held.clear()
        self.held = name

    def release(self):
        self.held = None
        self.release_held.set()

    def stop(self):
        """Stops serving: from now on the port refuses connections."""
        if self.thread:
            self.release()
            self.server.shutdown()
            self.server.server_close()
            self.thread.join()
            self.thread = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


# Watches, from before the page's own scripts, which windows each animation
# frame shows (the splash, the main window, both or neither), and when the
# program has loaded: window.tandrilSeen.
WATCH_WINDOWS = r"""
(function () {
  const seen = window.tandrilSeen = { states: [], loadedAt: null };
  let watchingLoad = false;
  function shown(id) {
    const element = document.getElementById(id);
    if (!element) return null;
    const style = getComputedStyle(element);
    return !element.hidden && style.display !== 'none' && style.visibility !== 'hidden';
  }
  function frame() {
    const splash = shown('Form3');
    const main = shown('Form1');
    if (splash !== null && main !== null) {
      const state = splash && main ? 'both' : splash ? 'splash' : main ? 'main' : 'neither';
      const last = seen.states[seen.states.length - 1];
      if (!last || last.state !== state)
        seen.states.push({ state: state, at: performance.now() });
    }
    if (!watchingLoad && typeof tandrilLoaded !== 'undefined') {
      watchingLoad = true;
      tandrilLoaded.then(function () { seen.loadedAt = performance.now(); });
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
"""


def windows_seen(browser):
    """What WATCH_WINDOWS has seen so far: {states: [{state, at}...],
    loadedAt}, or None before the page's first script."""
    return browser.js('return window.tandrilSeen ? window.tandrilSeen : null')


# The program's script: the page's splash is up before it has loaded.
PROGRAM_SCRIPT = 'Tandril.js'


def check_splash(browser, load, server=None, splash_png=None):
    """Loads a page by load(), in a browser that watches its windows
    (WATCH_WINDOWS), and checks that its first frame shows the splash
    alone, and that the main window then takes its place, never both at
    once. Returns the splash's top-left corner on the screen, if checked.

    Given the server the page comes from and the splash picture, also checks
    the splash as the screen shows it: the server holds the program's script
    back meanwhile, so that the splash is up before the program has loaded
    and for as long as the screenshot takes; the logo is there one picture
    pixel to one device pixel, in the middle of the viewport, on the page's
    background."""
    if server:
        server.hold(PROGRAM_SCRIPT)
    load()
    states = wait_until(lambda: (windows_seen(browser) or {}).get('states'), 'the page\'s first frame')
    check(states[0]['state'] == 'splash', f'the first frame shows {states[0]["state"]}, not the splash alone')
    found = None
    if server:
        screen = browser.shot()
        seen = windows_seen(browser)
        check([s['state'] for s in seen['states']] == ['splash'] and seen['loadedAt'] is None,
              'the main window came before the program had loaded')
        server.release()
        found = check_splash_screen(screen, Image.open(splash_png).convert('RGB'))

    states = wait_until(lambda: (lambda seen: len(seen) > 1 and seen)(windows_seen(browser)['states']),
                        'the main window')
    check([s['state'] for s in states] == ['splash', 'main'],
          f'the page showed {[s["state"] for s in states]}, not the splash, then the main window')
    say(f'the splash was up {states[1]["at"] - states[0]["at"]:.0f} ms'
        + (f' (the program\'s script held back for a screenshot); the logo at {found[0]}, {found[1]}' if found else ''))
    return found


def check_splash_screen(screen, splash):
    """The screen shows the splash one picture pixel to one device pixel,
    centred, and nothing else but the page's background. Returns where."""
    width, height = screen.size
    # Half the difference of the sizes; Chromium puts a half pixel of the
    # centring on the next pixel.
    lefts = sorted({(width - splash.width) // 2, (width - splash.width + 1) // 2})
    tops = sorted({(height - splash.height) // 2, (height - splash.height + 1) // 2})
    found = next(((x, y) for x in lefts for y in tops
                  if same(screen.crop((x, y, x + splash.width, y + splash.height)), splash)), None)
    if found is None:
        save_failure(screen, 'splash_screen.png')
        fail(f'the {width} x {height} screen does not show the {splash.width} x {splash.height} splash pixel for '
             f'pixel in its middle (at {lefts}, {tops}): splash_screen.png')
    around = screen.copy()
    around.paste(BUTTON_FACE, (found[0], found[1], found[0] + splash.width, found[1] + splash.height))
    if not only_colour(around, BUTTON_FACE):
        save_failure(screen, 'splash_screen.png')
        fail('the splash has something beside it on the screen: splash_screen.png')
    return found


def check_enter_draws(browser):
    """Enter in the main window brings discs, then trails: the drawing
    area's coloured pixels grow. Returns the client area's rectangle."""
    browser.press_enter()
    client = browser.device_box('#client')

    def coloured_screen():
        screen = browser.shot().crop(client)
        return coloured_pixels(screen) and screen

    first = wait_until(coloured_screen, 'discs on the screen after Enter')
    first_coloured = coloured_pixels(first)
    later = wait_until(lambda: (lambda screen: coloured_pixels(screen) > 1.5 * first_coloured and screen)(
        browser.shot().crop(client)), 'trails growing on the screen')
    say(f'coloured pixels in the drawing area: {first_coloured} on the first screenshot with discs, '
        f'{coloured_pixels(later)} on a later one')
    return client


# Pictures.

OUT_DIR = None


def save_failure(image, name):
    """Keeps a picture a failing check showed, in the test's output folder."""
    if OUT_DIR:
        os.makedirs(OUT_DIR, exist_ok=True)
        image.save(os.path.join(OUT_DIR, name))


def same(a, b):
    return a.size == b.size and a.tobytes() == b.tobytes()


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ."""
    difference = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v else 0)
    return difference.histogram()[255]


def only_colour(image, colour):
    lo_hi = image.getextrema()
    return all(lo == hi == c for (lo, hi), c in zip(lo_hi, colour))


def coloured_pixels(image):
    """Pixels with some hue: neither white nor grey nor black."""
    saturation = image.convert('HSV').getchannel('S')
    return image.width * image.height - saturation.histogram()[0]


def rgb_from_rgba(width, height, rgba):
    """An RGB image from R G B A bytes, rows from the top; checks that
    every pixel is opaque, as the page's pictures are."""
    picture = Image.frombytes('RGBA', (width, height), bytes(rgba))
    check(picture.getchannel('A').getextrema() == (255, 255), 'the picture has pixels that are not opaque')
    return picture.convert('RGB')


# Hands bytes the page holds to the test: the base64 text, or the bytes, that
# EXPRESSION gives, gzipped in the page, so that the pictures of high-density
# screens cross the driver's JSON in a fraction of their size.
PAGE_BYTES = r"""
const done = arguments[arguments.length - 1];
(async function () {
  let bytes = (EXPRESSION);
  if (typeof bytes === 'string')
    bytes = await (await fetch('data:application/octet-stream;base64,' + bytes)).arrayBuffer();
  const gzipped = await new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'))).blob();
  const reader = new FileReader();
  reader.onload = function () { done(reader.result.slice(reader.result.indexOf(',') + 1)); };
  reader.onerror = function () { done({ error: String(reader.error) }); };
  reader.readAsDataURL(gzipped);
})().catch(function (error) { done({ error: String(error) }); });
"""


def page_bytes(browser, expression):
    """The bytes the page's expression gives (base64 text or bytes)."""
    result = browser.driver.execute_async_script(PAGE_BYTES.replace('EXPRESSION', expression))
    check(isinstance(result, str), f'the page could not hand over {expression}: {result}')
    return gzip.decompress(base64.b64decode(result))


def first_frame(tool, width, height, ticks, path):
    """The Linux program's picture of the fixed scene after ticks ticks on a
    width x height area (tests/tools/first_frame), as RGB."""
    result = subprocess.run([tool, str(width), str(height), path, str(ticks)], capture_output=True, text=True)
    check(result.returncode == 0, f'{tool} {width} {height} failed: {result.stderr.strip()}')
    with Image.open(path) as picture:
        return picture.convert('RGB')


@contextlib.contextmanager
def step(title):
    """One check of a test, named in its output with the time it took."""
    say(f'-- {title}')
    begun = time.monotonic()
    yield
    say(f'   ({time.monotonic() - begun:.1f} s)')


def bench_url(site_url, ticks):
    """The benchmark build's page that starts its fixed scene once the main
    window is up and stops after ticks ticks."""
    return f'{site_url}?ticks={ticks}&start'


def bench_frame(browser, ticks, timeout=LOAD_TIMEOUT):
    """Waits, on a benchmark build's page opened with bench_url, until the
    animation has stopped, and returns the scene's area (width, height) and
    the picture, as RGB."""
    wait_until(lambda: browser.js('return !!window.tandrilBench && tandrilBench.stopped()'),
               f'the animation to stop after {ticks} ticks', timeout + ticks / 50)
    area = browser.js('return tandrilBench.area()')
    size = (area['width'], area['height'])
    picture = browser.js('return [tandrilBench.picture().width, tandrilBench.picture().height]')
    check(tuple(picture) == size, f'the picture is {picture[0]} x {picture[1]}, the scene\'s area {size}')
    return size, rgb_from_rgba(*size, page_bytes(browser, 'tandrilBench.pictureBase64()'))
