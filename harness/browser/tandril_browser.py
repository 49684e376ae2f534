"""What the browser tests share: a headless browser of one of three engines
(Chromium, WebKitGTK, Firefox) behind one face, a local web server, waiting
for what the page shows, and screenshots and pictures as Pillow images.

Every engine's quirks live here, in its Browser class; the checks name an
engine (ENGINES) and use the face that Browser gives:
  chromium  Debian's chromium through chromedriver and Selenium;
  webkit    WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium, on
            an Xvfb display of its own (it has no headless mode); device
            scale 2 is GDK_SCALE=2;
  firefox   Debian's firefox-esr, headless, driven over WebDriver BiDi (its
            own protocol, which it serves itself: no driver program);
            device scale by its layout.css.devPixelsPerPx preference.

Run with Debian's own Python (/usr/bin/python3), which has the distribution's
Selenium, websocket client and Pillow. A test that finds its engine or what
drives it missing ends as skipped (status 77).
"""
import base64
import contextlib
import gzip
import io
import json
import os
import re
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
Keys = None
ActionChains = None
websocket = None
Image = None
ImageChops = None

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver'
WEBKIT_BROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
XVFB = '/usr/bin/Xvfb'
FIREFOX = '/usr/bin/firefox-esr'

# The engines the checks run in, with what each needs installed: programs,
# and the Python modules that drive it (Debian package in brackets).
ENGINES = {
    'chromium': {'programs': [(CHROMIUM, 'chromium'), (CHROMEDRIVER, 'chromium-driver')],
                 'modules': [('selenium', 'python3-selenium')]},
    'webkit': {'programs': [(WEBKIT_DRIVER, 'webkit2gtk-driver'), (WEBKIT_BROWSER, 'webkit2gtk-driver'),
                            (XVFB, 'xvfb')],
               'modules': [('selenium', 'python3-selenium')]},
    'firefox': {'programs': [(FIREFOX, 'firefox-esr')], 'modules': [('websocket', 'python3-websocket')]},
}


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


def need(engine='chromium'):
    """Ends the test as skipped unless everything that drives the engine is
    installed."""
    global webdriver, Keys, ActionChains, websocket, Image, ImageChops
    wanted = ENGINES[engine]
    for program, package in wanted['programs']:
        if not os.access(program, os.X_OK):
            say(f'SKIPPED: {program} is not installed (Debian: {package})')
            sys.exit(SKIPPED)
    for module, package in wanted['modules'] + [('PIL', 'python3-pil')]:
        try:
            __import__(module)
        except ImportError:
            say(f'SKIPPED: {module} is not installed for this Python (Debian: {package})')
            sys.exit(SKIPPED)
    if engine in ('chromium', 'webkit'):
        from selenium import webdriver as selenium_webdriver
        from selenium.webdriver.common.action_chains import ActionChains as chains
        from selenium.webdriver.common.keys import Keys as keys
        webdriver, ActionChains, Keys = selenium_webdriver, chains, keys
    if engine == 'firefox':
        import websocket as websocket_client
        websocket = websocket_client
    from PIL import Image as image, ImageChops as image_chops
    Image, ImageChops = image, image_chops


def run(main, engine='chromium'):
    """Runs main() as the whole test: a failed check ends it with status 1
    and its message."""
    need(engine)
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


def engine_argument():
    """The --engine a check was given, before its own arguments are read, so
    that run() can skip it when the engine is missing."""
    for i, argument in enumerate(sys.argv):
        if argument == '--engine' and i + 1 < len(sys.argv):
            return sys.argv[i + 1]
        if argument.startswith('--engine='):
            return argument.split('=', 1)[1]
    return 'chromium'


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


def cpu_seconds(root_pid):
    """CPU time (user and system, s) that the process and all its
    descendants have used so far, as /proc tells it; processes that ended
    meanwhile are not counted."""
    clock = os.sysconf('SC_CLK_TCK')
    children = {}
    times = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
        times[int(entry)] = (int(fields[11]) + int(fields[12])) / clock
    total, todo = 0.0, [root_pid]
    while todo:
        pid = todo.pop()
        total += times.get(pid, 0.0)
        todo.extend(children.get(pid, []))
    return total


class Browser:
    """One browser of an engine (ENGINES), with a profile of its own, at a
    device scale: Browser(engine, window=(w, h), scale=s) makes the engine's
    own kind. Scripts given to js() are function bodies, as WebDriver runs
    them: arguments[...] and return."""

    # What only some engines can do.
    can_hold_keys = False  # Enter held down, with the keyboard's repeats
    can_check_installability = False
    # Keys work a focused button as the keyboard does (Enter, Space).
    keys_work_buttons = True

    def __new__(cls, engine='chromium', window=(1280, 900), scale=None):
        if cls is Browser:
            cls = {'chromium': Chromium, 'webkit': WebKit, 'firefox': Firefox}[engine]
        return super().__new__(cls)

    engine = None
    # The processes that make up the browser, for cpu_seconds().
    root_pid = None

    def close(self):
        raise NotImplementedError

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def js(self, script, *args):
        raise NotImplementedError

    def js_async(self, script, *args):
        """Runs script with a callback as its last argument, and returns
        what that is called with."""
        raise NotImplementedError

    def open(self, url):
        raise NotImplementedError

    def reload(self):
        raise NotImplementedError

    def shot(self):
        """The viewport as the screen shows it, in device pixels, as RGB."""
        raise NotImplementedError

    def title(self):
        return self.js('return document.title')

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
        raise NotImplementedError

    def press(self, key):
        """A key pressed and let go ('Enter', 'Tab'), as the keyboard gives
        it to whatever has the focus."""
        raise NotImplementedError

    def press_enter(self):
        self.press('Enter')

    def hold_enter(self, repeats):
        """Enter held down: one press, then repeats the keyboard's
        auto-repeat sends, then the release (where can_hold_keys)."""
        raise NotImplementedError

    def click_at(self, x, y):
        """A mouse click at a point of the viewport, in CSS pixels."""
        raise NotImplementedError

    def click(self, selector=None):
        """A mouse click in the middle of the element (the focused one
        without a selector)."""
        middle = self.js("""
            const element = arguments[0] ? document.querySelector(arguments[0]) : document.activeElement;
            const box = element.getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];""", selector)
        self.click_at(*middle)

    def forget_http_cache(self):
        """From now on nothing comes from the browser's own HTTP cache."""
        raise NotImplementedError

    def hide_and_show(self):
        """Hides the page, as a minimised window or a tab in the background
        is (document.visibilityState 'hidden'), holds it hidden a moment,
        then shows it again as it was. Returns how it was hidden, or None
        where the engine cannot hide a page here (the page stays shown)."""
        return None

    def _hidden_then_shown(self, hide, show, how):
        """hide(), then waits until the page is hidden and a second more,
        then show(), and waits until it is shown again. Returns how, or None
        when hide() leaves the page shown."""
        hide()
        try:
            wait_until(lambda: self.js('return document.visibilityState') == 'hidden', 'the page to be hidden',
                       SHORT_TIMEOUT / 4, every=0.1)
            hidden = True
            time.sleep(1)  # hidden a while, as a window minimised is
        except Failure:
            hidden = False
        show()
        wait_until(lambda: self.js('return document.visibilityState') == 'visible', 'the page to be shown again',
                   SHORT_TIMEOUT)
        return how if hidden else None

    def installability_errors(self):
        """What keeps the page from being installed as an app (where
        can_check_installability)."""
        raise NotImplementedError

    def _wait_for_new_page(self, go):
        """go(), then waits until the page it brings has replaced the one
        before, whose scripts the tests would otherwise still read."""
        self.js('window.tandrilLeft = true')

        def arrived():
            try:
                return self.js('return !window.tandrilLeft')
            except Exception:
                return False  # between the two pages

        go()
        wait_until(arrived, 'the new page')


class SeleniumBrowser(Browser):
    """What WebDriver classic gives alike in Chromium and WebKitGTK."""

    def _start(self, make_driver):
        # The tests wait for what they need themselves, the splash included,
        # which is over before a page's load event on a busy machine.
        self.driver = make_driver()
        self.driver.set_script_timeout(LOAD_TIMEOUT)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def open(self, url):
        self._wait_for_new_page(lambda: self.driver.get(url))

    def reload(self):
        self._wait_for_new_page(self.driver.refresh)

    def shot(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert('RGB')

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

    def press(self, key):
        ActionChains(self.driver).send_keys(getattr(Keys, key.upper())).perform()

    def hide_and_show(self):
        size = self.driver.get_window_size()

        def restore():
            # A minimised window is restored by giving it a size.
            self.driver.set_window_size(size['width'], size['height'])
        return self._hidden_then_shown(self.driver.minimize_window, restore, 'its window minimised and restored')

    def click_at(self, x, y):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(round(x), round(y)).click()
        actions.perform()


class Chromium(SeleniumBrowser):
    engine = 'chromium'
    can_hold_keys = True
    can_check_installability = True

    def __init__(self, engine='chromium', window=(1280, 900), scale=None):
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix='tandril-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in chromium_arguments(self.profile, window, scale):
            options.add_argument(argument)
        options.page_load_strategy = 'none'
        service = Service(CHROMEDRIVER)
        try:
            self._start(lambda: webdriver.Chrome(service=service, options=options))
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.root_pid = service.process.pid

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def hold_enter(self, repeats):
        key = {'key': 'Enter', 'code': 'Enter', 'windowsVirtualKeyCode': 13, 'nativeVirtualKeyCode': 13}
        self.cdp('Input.dispatchKeyEvent', dict(key, type='rawKeyDown'))
        self.cdp('Input.dispatchKeyEvent', dict(key, type='char', text='\r'))
        for _ in range(repeats):
            self.cdp('Input.dispatchKeyEvent', dict(key, type='rawKeyDown', autoRepeat=True))
            self.cdp('Input.dispatchKeyEvent', dict(key, type='char', text='\r', autoRepeat=True))
        self.cdp('Input.dispatchKeyEvent', dict(key, type='keyUp'))

    def forget_http_cache(self):
        self.cdp('Network.clearBrowserCache')

    def installability_errors(self):
        manifest = self.cdp('Page.getAppManifest')
        check(manifest.get('url', '').endswith('/manifest.webmanifest'), f'the page has no manifest: {manifest}')
        check(not manifest.get('errors'), f'the manifest has errors: {manifest.get("errors")}')
        return self.cdp('Page.getInstallabilityErrors')['installabilityErrors']


class Xvfb:
    """An X display of its own, on a free display number."""

    def __init__(self, size=(1920, 1200)):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            [XVFB, '-displayfd', str(write), '-screen', '0', f'{size[0]}x{size[1]}x24', '-nolisten', 'tcp',
             '-noreset'], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ':' + number.readline().strip()
        check(self.display != ':', 'Xvfb did not start')

    def close(self):
        self.process.terminate()
        self.process.wait()


class WebKit(SeleniumBrowser):
    engine = 'webkit'

    def __init__(self, engine='webkit', window=(1280, 900), scale=None):
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.service import Service
        self.screen = Xvfb()
        environment = dict(os.environ, DISPLAY=self.screen.display, GDK_BACKEND='x11')
        environment.pop('WAYLAND_DISPLAY', None)
        if scale:
            environment['GDK_SCALE'] = str(int(scale))
        options = Options()
        options.binary_location = WEBKIT_BROWSER
        options.add_argument('--automation')
        options.page_load_strategy = 'none'
        # Selenium's WebKitGTK class starts its driver with this process's
        # environment: the driver is started here, with the display's.
        self.service = Service(WEBKIT_DRIVER, env=environment)
        try:
            self.service.start()
            self._start(lambda: webdriver.Remote(command_executor=self.service.service_url, options=options))
        except Exception:
            self.service.stop()
            self.screen.close()
            raise
        self.root_pid = self.service.process.pid
        self.driver.set_window_size(*window)

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()
            self.screen.close()

    def forget_http_cache(self):
        # A reload from the service worker skips the HTTP cache here anyway.
        pass


# Keys as WebDriver names them.
WEBDRIVER_KEYS = {'Enter': '\ue007', 'Tab': '\ue004'}


class Firefox(Browser):
    """Firefox, headless, over WebDriver BiDi: commands and their answers as
    JSON over a websocket that Firefox itself serves. Its key actions reach
    the page's handlers, but do not work a focused button."""
    engine = 'firefox'
    keys_work_buttons = False

    def __init__(self, engine='firefox', window=(1280, 900), scale=None):
        self.profile = tempfile.mkdtemp(prefix='tandril-firefox-')
        preferences = {
            # Quiet on a closed network: no first-run pages, updates or reports.
            'browser.shell.checkDefaultBrowser': False,
            'browser.startup.homepage_override.mstone': 'ignore',
            'browser.startup.page': 0,
            'app.update.disabledForTesting': True,
            'datareporting.policy.dataSubmissionEnabled': False,
            'toolkit.telemetry.reportingpolicy.firstRun': False,
            'browser.aboutwelcome.enabled': False,
        }
        if scale:
            preferences['layout.css.devPixelsPerPx'] = str(scale)
        with open(os.path.join(self.profile, 'user.js'), 'w') as prefs:
            for name, value in preferences.items():
                prefs.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        self.log = open(os.path.join(self.profile, 'firefox.log'), 'w+')
        self.process = subprocess.Popen(
            [FIREFOX, '--headless', '--no-remote', '--profile', self.profile, '--remote-debugging-port=0',
             f'--width={window[0]}', f'--height={window[1]}', 'about:blank'],
            stdout=self.log, stderr=subprocess.STDOUT, env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1'))
        self.root_pid = self.process.pid
        self.next_id = 0
        try:
            address = wait_until(self._bidi_address, 'Firefox to serve WebDriver BiDi', LOAD_TIMEOUT, every=0.1)
            self.socket = websocket.create_connection(address + '/session', timeout=LOAD_TIMEOUT,
                                                      suppress_origin=True)
            self.command('session.new', {'capabilities': {}})
            self.context = self.command('browsingContext.getTree', {})['contexts'][0]['context']
        except Exception:
            self.close()
            raise

    def _bidi_address(self):
        check(self.process.poll() is None, 'Firefox ended at its start')
        self.log.seek(0)
        found = re.search(r'WebDriver BiDi listening on (ws://\S+)', self.log.read())
        return found and found.group(1)

    def close(self):
        try:
            if getattr(self, 'socket', None):
                with contextlib.suppress(Exception):
                    self.command('browser.close', {})
                self.socket.close()
            try:
                self.process.wait(timeout=SHORT_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        finally:
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)

    def command(self, method, params):
        """Sends one command and returns its result; events that come
        meanwhile are not listened for."""
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get('id') != self.next_id:
                continue
            if answer.get('type') == 'error':
                raise RuntimeError(f'{method}: {answer.get("error")}: {answer.get("message")}')
            return answer['result']

    def _call(self, function):
        """Calls a JavaScript function (source text) of no arguments in the
        page, awaiting what it returns, which comes back as JSON text."""
        result = self.command('script.callFunction', {
            'functionDeclaration': function, 'awaitPromise': True, 'target': {'context': self.context},
            'resultOwnership': 'none'})
        if result['type'] == 'exception':
            details = result['exceptionDetails']
            raise RuntimeError(f'the page\'s script failed: {details.get("text")}')
        value = result['result']
        return json.loads(value['value']) if value.get('type') == 'string' else None

    def js(self, script, *args):
        return self._call('async function () { const result = await (function () {\n' + script
                          + '\n}).apply(null, ' + json.dumps(list(args))
                          + '); return JSON.stringify(result === undefined ? null : result); }')

    def js_async(self, script, *args):
        return self._call('async function () { const result = await new Promise(function (done) { (function () {\n'
                          + script + '\n}).apply(null, ' + json.dumps(list(args))
                          + '.concat([done])); }); return JSON.stringify(result === undefined ? null : result); }')

    def open(self, url):
        self._wait_for_new_page(lambda: self.command(
            'browsingContext.navigate', {'context': self.context, 'url': url, 'wait': 'none'}))

    def reload(self):
        self._wait_for_new_page(lambda: self.command(
            'browsingContext.reload', {'context': self.context, 'wait': 'none'}))

    def shot(self):
        data = self.command('browsingContext.captureScreenshot', {'context': self.context, 'origin': 'viewport'})
        return Image.open(io.BytesIO(base64.b64decode(data['data']))).convert('RGB')

    def set_viewport(self, width, height):
        self.command('browsingContext.setViewport',
                     {'context': self.context, 'viewport': {'width': width, 'height': height}})
        wait_until(lambda: self.js('return [innerWidth, innerHeight]') == [width, height],
                   f'a viewport of {width} x {height}', SHORT_TIMEOUT, every=0.1)

    def _actions(self, source):
        self.command('input.performActions', {'context': self.context, 'actions': [source]})

    def press(self, key):
        value = WEBDRIVER_KEYS[key]
        self._actions({'type': 'key', 'id': 'keyboard',
                       'actions': [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]})

    def click_at(self, x, y):
        self._actions({'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
                       'actions': [{'type': 'pointerMove', 'x': round(x), 'y': round(y), 'origin': 'viewport'},
                                   {'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]})

    def forget_http_cache(self):
        self.command('network.setCacheBehavior', {'cacheBehavior': 'bypass'})

    def hide_and_show(self):
        # Firefox headless has no window to minimise: another tab in front
        # hides the page as it does, then closing it shows the page again.
        other = []

        def hide():
            other.append(self.command('browsingContext.create', {'type': 'tab'})['context'])

        def show():
            for context in other:
                self.command('browsingContext.close', {'context': context})
            self.command('browsingContext.activate', {'context': self.context})
        return self._hidden_then_shown(hide, show, 'another tab in front, then closed')


class _ServedInThread:
    """A web server on 127.0.0.1 at a free port, run in a thread of the test
    until stopped (stop, or the end of a with block)."""

    def _serve(self, handler):
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.daemon_threads = True
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        """Stops serving: from now on the port refuses connections."""
        if self.thread:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join()
            self.thread = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Server(_ServedInThread):
    """A static web server on 127.0.0.1 at a free port, serving folder: the
    standard library's, as `python3 -m http.server --bind 127.0.0.1` runs
    it, in a thread of the test, so that the test can hold the program's
    script back for a while (hold) and stop the server (stop). Its pages
    run WATCH_WINDOWS before their own scripts (with_watcher)."""

    def __init__(self, folder):
        self.held = {}  # name -> the event that releases it
        owner = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                path = urllib.parse.urlsplit(self.path).path
                held = owner.held.get(path.rsplit('/', 1)[-1])
                if held:
                    held.wait(LOAD_TIMEOUT)
                if path.endswith('/') or path.endswith('.html'):
                    self.send_page(os.path.join(folder, path.lstrip('/') + ('index.html' if path.endswith('/') else '')))
                    return
                super().do_GET()

            def send_page(self, file):
                try:
                    with open(file, encoding='utf-8') as page:
                        body = with_watcher(page.read()).encode()
                except OSError:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header('Content-Type', 'text/html; charset=utf-8')
                self.send_header('Content-Length', str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._serve(Handler)

    def hold(self, *names):
        """Requests for the files named wait from now on until released."""
        for name in names:
            self.held[name] = threading.Event()

    def release(self, *names):
        """Lets requests for the files named go on (all without names)."""
        for name in names or list(self.held):
            self.held.pop(name).set()

    def stop(self):
        if self.thread:
            self.release()
        super().stop()


class PlainServer(_ServedInThread):
    """A static web server on 127.0.0.1 at a free port, serving folder as
    `python3 -m http.server --bind 127.0.0.1` does, page for page (its
    Last-Modified from each file's time, no Cache-Control), with the headers
    given added to every answer (such as a Cache-Control a host sends)."""

    def __init__(self, folder, headers=None):
        extra = dict(headers or {})

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def end_headers(self):
                for name, value in extra.items():
                    self.send_header(name, value)
                super().end_headers()

            def log_message(self, *args):
                pass

        self._serve(Handler)


@contextlib.contextmanager
def site_on_disk(site):
    """A copy of the site whose page runs WATCH_WINDOWS, to open from disk
    (file://): the page's index.html."""
    folder = tempfile.mkdtemp(prefix='tandril-site-')
    try:
        copy = os.path.join(folder, 'site')
        shutil.copytree(site, copy)
        page = os.path.join(copy, 'index.html')
        with open(page, encoding='utf-8') as original:
            text = original.read()
        with open(page, 'w', encoding='utf-8') as watched:
            watched.write(with_watcher(text))
        yield page
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# Watches, from before the page's own scripts, which windows each animation
# frame shows (the splash, the main window, both or neither), when the
# program has loaded, and how many animation frames the page has had:
# window.tandrilSeen.
WATCH_WINDOWS = r"""
(function () {
  const seen = window.tandrilSeen = { states: [], loadedAt: null, frames: 0 };
  let watchingLoad = false;
  function shown(id) {
    const element = document.getElementById(id);
    if (!element) return null;
    const style = getComputedStyle(element);
    return !element.hidden && style.display !== 'none' && style.visibility !== 'hidden';
  }
  function frame() {
    ++seen.frames;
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


def with_watcher(page):
    """The page's HTML with WATCH_WINDOWS first in its head."""
    return page.replace('<head>', '<head>\n<script>' + WATCH_WINDOWS + '</script>', 1)


def windows_seen(browser):
    """What WATCH_WINDOWS has seen so far: {states: [{state, at}...],
    loadedAt}, or None before the page's first script."""
    return browser.js('return window.tandrilSeen ? window.tandrilSeen : null')


# The program's script: the page's splash is up before it has loaded.
PROGRAM_SCRIPT = 'Tandril.js'
SPLASH_PICTURE = 'splash.png'


def check_splash(browser, load, server=None, splash_png=None):
    """Loads a page by load(), whose page runs WATCH_WINDOWS, and checks
    that it shows the splash alone, once its picture can be painted (the
    page's background before), and then the main window in its place, never
    both at once; and that the program started only once the splash was
    up. Returns the splash's top-left corner on the screen, if checked.

    Given the server the page comes from and the splash picture, also checks
    the splash as the screen shows it: the server holds the program's script
    back meanwhile, so that the splash is up before the program has loaded
    and for as long as the screenshots take, and the splash picture for the
    page's first frames, which must not show the splash without it (as an
    empty box). From the first screenshot on,
    the screen shows the page's background alone or the whole logo, one
    picture pixel to one device pixel, in the middle of the viewport, never
    an empty box."""
    if server:
        server.hold(PROGRAM_SCRIPT, SPLASH_PICTURE)
    load()
    found = None
    if server:
        # Without its picture, the splash is not shown: no empty box.
        wait_until(lambda: ((windows_seen(browser) or {}).get('frames') or 0) >= 3, 'the page\'s first frames')
        seen = [s['state'] for s in windows_seen(browser)['states']]
        check(seen == ['neither'], f'before its picture came, the page showed {seen}, not its background alone')
        server.release(SPLASH_PICTURE)
        splash = Image.open(splash_png).convert('RGB')
        screens = 0

        def logo_shown():
            nonlocal screens
            if ((windows_seen(browser) or {}).get('frames') or 0) < 2:
                return None
            screen = browser.shot()
            screens += 1
            # Before the page's first paint the screen may show another
            # page's, or none: nothing of the page's background.
            if only_colour(screen, BUTTON_FACE) or not has_colour(screen, BUTTON_FACE):
                return None
            return check_splash_screen(screen, splash)

        found = wait_until(logo_shown, 'the splash on the screen', every=0)
        seen = windows_seen(browser)
        check([s['state'] for s in seen['states']][-1:] == ['splash'] and seen['loadedAt'] is None,
              'the main window came before the program had loaded')
        server.release()
        say(f'{screens} screenshots until the logo was there, none of anything else')

    def states_to_main():
        seen = windows_seen(browser)
        return (seen and seen['states'] and seen['states'][-1]['state'] == 'main'
                and seen['loadedAt'] is not None and seen)

    seen = wait_until(states_to_main, 'the main window')
    states = seen['states']
    # The page's background alone, until the splash's picture is decoded.
    if states[0]['state'] == 'neither':
        states = states[1:]
    check([s['state'] for s in states] == ['splash', 'main'],
          f'the page showed {[s["state"] for s in seen["states"]]}, not the splash, then the main window')
    check(seen['loadedAt'] >= states[0]['at'], 'the program started before the splash was up')
    say(f'the splash was up {states[1]["at"] - states[0]["at"]:.0f} ms, '
        f'{states[1]["at"] - seen["loadedAt"]:.0f} ms of them after the program started'
        + (f' (its script held back for screenshots); the logo at {found[0]}, {found[1]}' if found else ''))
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
        fail(f'the {width} x {height} screen shows something, but not the {splash.width} x {splash.height} splash '
             f'pixel for pixel in its middle (at {lefts}, {tops}): splash_screen.png')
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


def has_colour(image, colour):
    return image.getcolors(image.width * image.height) is None or any(
        c == colour for _, c in image.getcolors(image.width * image.height))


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
    result = browser.js_async(PAGE_BYTES.replace('EXPRESSION', expression))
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


def check_first_frame(browser, site_url, first_frame_tool, name):
    """Opens the benchmark build's page, which stops after its first tick,
    and checks that its picture has the same bytes as the Linux program
    draws for the same area (tests/tools/first_frame), that the canvas holds
    the picture's bytes, and that the screen shows the canvas pixel for
    pixel, one picture pixel to one device pixel. Leaves in OUT_DIR, when
    something differs: frame_page_NAME.png, frame_linux_NAME.png,
    frame_screen_NAME.png."""
    browser.open(bench_url(site_url, 1))
    size, page = bench_frame(browser, 1)
    linux = first_frame(first_frame_tool, *size, 1, os.path.join(OUT_DIR, f'frame_linux_{name}.ppm'))
    # 26 discs of radius 10 and more: some 200 pixels of colour inside each outline at least.
    check(coloured_pixels(page) > 26 * 200, 'the first frame shows too little colour to compare')
    if not same(page, linux):
        save_failure(page, f'frame_page_{name}.png')
        save_failure(linux, f'frame_linux_{name}.png')
        fail(f'the first frames of {size[0]} x {size[1]} differ in {differing_pixels(page, linux)} '
             f'pixels: frame_page_{name}.png, frame_linux_{name}.png')
    say(f'the first frame on {size[0]} x {size[1]} device pixels is the same in the page as on Linux, byte for byte')

    canvas = rgb_from_rgba(*size, page_bytes(browser, 'tandrilBench.canvasBase64()'))
    check(same(canvas, page), f'the canvas differs from the picture in {differing_pixels(canvas, page)} pixels')

    box = browser.device_box('#img canvas')
    check((box[2] - box[0], box[3] - box[1]) == size,
          f'the canvas covers {box} in device pixels, not {size[0]} x {size[1]}')
    check(box[:2] == browser.device_box('#client')[:2], 'the canvas is not at the client area\'s corner')
    screen = None

    def shown():
        nonlocal screen
        screen = browser.shot()
        return same(screen.crop(box), page)

    try:
        wait_until(shown, 'the screen to show the picture', SHORT_TIMEOUT, every=0.2)
    except Failure:
        save_failure(screen, f'frame_screen_{name}.png')
        fail(f'the screen at {box} differs from the picture in '
             f'{differing_pixels(screen.crop(box), page)} pixels: frame_screen_{name}.png')
    say(f'the screen ({screen.width} x {screen.height} device pixels) shows the picture at {box[0]}, {box[1]} '
        'pixel for pixel')


# The program's picture against its canvas, read in one go between two
# animation frames, when every change drawn has been put on the canvas:
# [picture width, height, canvas width, height, pixels that differ], or null
# before there is a picture.
CANVAS_AGAINST_PICTURE = """
const picture = window.tandrilBench.picture();
const canvas = document.querySelector('#img canvas');
if (!picture || !canvas) return null;
const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let differing = -1;
if (canvas.width === picture.width && canvas.height === picture.height) {
  differing = 0;
  const held = picture.rgba;
  for (let i = 0; i < shown.length; i += 4)
    if (shown[i] !== held[i] || shown[i + 1] !== held[i + 1] || shown[i + 2] !== held[i + 2]) ++differing;
}
return [picture.width, picture.height, canvas.width, canvas.height, differing];
"""


def check_canvas_is_picture(browser, size):
    """The benchmark build's picture is size (width, height) in device
    pixels, and its canvas holds it byte for byte, shown one picture pixel
    to one device pixel at the drawing area's corner."""
    found = browser.js(CANVAS_AGAINST_PICTURE)
    check(found is not None, 'no picture, or no canvas')
    picture, canvas, differing = tuple(found[0:2]), tuple(found[2:4]), found[4]
    check(picture == tuple(size), f'the picture is {picture[0]} x {picture[1]}, not {size[0]} x {size[1]}')
    check(canvas == picture, f'the canvas is {canvas[0]} x {canvas[1]}, the picture {picture[0]} x {picture[1]}')
    check(differing == 0, f'the canvas differs from the picture in {differing} pixels')
    box = browser.device_box('#img canvas')
    check((box[2] - box[0], box[3] - box[1]) == picture,
          f'the canvas covers {box} in device pixels, not {picture[0]} x {picture[1]}')
    check(box[:2] == browser.device_box('#client')[:2], 'the canvas is not at the client area\'s corner')


# How long the rates are measured: long enough to span some slow frames.
RATE_SPAN = 4  # s


def report_rates(browser, site_url):
    """Opens the benchmark build's page with its scene started and reports
    its ticks and animation frames a second, and the CPU the browser takes
    (all its processes, in % of one core), over RATE_SPAN seconds once the
    scene has run a while. Figures only: nothing is judged by them."""
    browser.open(site_url + ('&' if '?' in site_url else '?') + 'start')
    wait_until(lambda: browser.js('return !!window.tandrilBench && tandrilBench.ticks() >= 50'),
               'the scene to run')
    read = 'return [performance.now(), tandrilBench.ticks(), tandrilSeen.frames]'
    first, cpu_first = browser.js(read), cpu_seconds(browser.root_pid)
    time.sleep(RATE_SPAN)
    last, cpu_last = browser.js(read), cpu_seconds(browser.root_pid)
    span = (last[0] - first[0]) / 1000
    rates = {'ticks': (last[1] - first[1]) / span, 'frames': (last[2] - first[2]) / span,
             'cpu': 100 * (cpu_last - cpu_first) / span}
    say(f'RATES {browser.engine} at device scale {browser.ratio():g}: {rates["ticks"]:.0f} ticks/s, '
        f'{rates["frames"]:.1f} frames/s, CPU {rates["cpu"]:.0f} % of a core')
    return rates
