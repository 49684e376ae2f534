"""The program's page in a browser, beside pages doing like work. In one
headless Chromium, driven through chromedriver, alternating rounds of:
  Tandril    the benchmark build's site with its scene started (?start);
  Canvas 2D  bench/web/peers/canvas2d.html: 26 discs drawn with arc, fill and
             stroke every 10 ms on a never-cleared canvas as large as the
             viewport, what a page would do without Tandril;
  floor      bench/web/peers/floor.html: the changed rectangles Tandril put
             in its animation frames, recorded from a round of its own before
             the others (not measured), put again frame by frame from a
             picture of the same size, with nothing drawn.
The pages are served on 127.0.0.1 by python3 -m http.server. Each round opens
its page in a new tab and closes the last one, so that the page has a
renderer process of its own; after its first ticks and a second of settling,
the CPU of every process of the browser (renderer, GPU process, browser
itself, the rest) is read from /proc over the round, thread by thread.

Needs Debian's own python3, which has Selenium (python3-selenium)."""

import gzip
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import measure
from sessions import TOP
from targets import ratio, row

# The one Chromium command line, which the browser tests use too.
sys.path.insert(0, os.path.join(TOP, 'harness', 'browser'))
from tandril_browser import CHROMEDRIVER, CHROMIUM, chromium_arguments  # noqa: E402

PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'web', 'peers')
SETTLE = 1.0  # s after the first ticks before a round is measured
# What headless Chromium (--headless=new) takes from the window's height.
HEADLESS_CHROME_HEIGHT = 143

# Installed before the page's own scripts, in the recording round only: notes
# the rectangles of every putImageData, one list per animation frame (a
# frame's puts run in one task, so a microtask after the first closes it),
# and the tick count at each frame's first put, once started.
RECORDER = r"""
(function () {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const recording = { on: false, width: 0, height: 0, top: 0, frames: [], ticksAt: [], ticksBefore: 0 };
  let frame = null;
  recording.start = function (ticks) { recording.ticksBefore = ticks; recording.on = true; };
  recording.stop = function () { recording.on = false; };
  window.__tandrilRecording = recording;
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    if (recording.on && arguments.length >= 7) {
      if (!frame) {
        frame = [];
        recording.frames.push(frame);
        recording.ticksAt.push(window.tandrilBench.ticks());
        queueMicrotask(function () { frame = null; });
        recording.width = image.width;
        recording.height = image.height;
        recording.top = this.canvas.getBoundingClientRect().top;
      }
      frame.push(arguments[3], arguments[4], arguments[5], arguments[6]);
    }
    return put.apply(this, arguments);
  };
})();
"""

# The page's clock and tick count, for whichever page is shown.
PAGE_TICKS = """
const bench = window.tandrilBench || window.peerBench;
return [performance.now(), bench ? bench.ticks() : 0];
"""

KINDS = ('renderer', 'GPU', 'browser', 'other')


def process_kind(pid):
    """renderer, GPU, browser or other (utilities, zygotes, helpers)."""
    cmdline = measure.read(f'/proc/{pid}/cmdline') or b''
    kind = None
    # Chromium rewrites its command line as one string: spaces part it too.
    for arg in re.split(rb'[\0 ]', cmdline):
        if arg.startswith(b'--type='):
            kind = arg[7:].decode()
    if kind is None:
        return 'browser'
    return {'renderer': 'renderer', 'gpu-process': 'GPU'}.get(kind, 'other')


def site_weight(site):
    """Bytes of the site's files, raw and each gzipped as a server sends it."""
    raw = wire = 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            data = measure.read(path)
            raw += len(data)
            wire += len(gzip.compress(data, 9))
    return raw, wire


class Server:
    """python3 -m http.server on 127.0.0.1 over a folder of links: the
    Tandril site and the peers, each under a path of its own."""

    def __init__(self, root, log):
        self.process = subprocess.Popen(
            [sys.executable, '-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
            stdout=subprocess.PIPE, stderr=log, text=True)
        line = self.process.stdout.readline()
        found = re.search(r'port (\d+)', line)
        if not found:
            self.stop()
            sys.exit('the web server did not start: ' + line)
        self.base = f'http://127.0.0.1:{found.group(1)}/'

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Subject:
    def __init__(self, name, path, tandril=False):
        self.name = name
        self.path = path
        self.tandril = tandril
        self.rounds = []  # one dict of figures per measured round


class Browser:
    def __init__(self, width, height, scale, profile):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        # A profile of our own, gone with the run's folder: the driver's own
        # leaves its lock behind in /tmp.
        for argument in chromium_arguments(profile, (width, height + HEADLESS_CHROME_HEIGHT), scale,
                                           ['--disable-default-apps']):
            options.add_argument(argument)
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(60)
        # The browser: chromedriver's child.
        driver_pid = self.driver.service.process.pid
        self.pid = next((pid for pid in measure.process_tree(driver_pid)
                         if pid != driver_pid and process_kind(pid) == 'browser'
                         and 'chromium' in measure.process_name(pid)), None)
        if self.pid is None:
            self.driver.quit()
            sys.exit(f'found no browser process below chromedriver ({driver_pid})')
        # The viewport asked for, whatever the browser's own parts take.
        inner = self.driver.execute_script('return [innerWidth, innerHeight]')
        if inner != [width, height]:
            size = self.driver.get_window_size()
            self.driver.set_window_size(size['width'] + width - inner[0], size['height'] + height - inner[1])

    def viewport(self):
        return self.driver.execute_script('return [innerWidth, innerHeight, devicePixelRatio]')

    def graphics(self):
        """What chrome://gpu says of canvas, compositing and rasterisation."""
        self.driver.get('chrome://gpu')
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            text = self.driver.execute_script(
                'const v = document.querySelector("info-view");'
                'return v && v.shadowRoot ? v.shadowRoot.textContent : "";')
            found = dict(re.findall(r'\b(Canvas|Compositing|Rasterization): ([^*\n]+?)(?=\*|\n|$)', text))
            if len(found) == 3:
                return found
            time.sleep(0.2)
        return {}

    def new_tab(self, script=None):
        """A new tab for the next page, the last one closed: the page gets a
        renderer process of its own. script runs before the page's own."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)
        if script:
            self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': script})

    def open(self, url, what):
        """Loads url and waits for its first ticks and the settling after."""
        self.driver.get(url)
        deadline = time.monotonic() + 30
        while self.driver.execute_script(PAGE_TICKS)[1] <= 0:
            if time.monotonic() > deadline:
                sys.exit(f'{what}: no ticks within 30 s at {url}')
            time.sleep(0.05)
        time.sleep(SETTLE)

    def quit(self):
        self.driver.quit()


def record_rects(browser, url, seconds, path):
    """A Tandril round, not measured, whose puts are written to path for the
    floor page. The browser's first visit to the site: its splash time is
    the first visit's. Returns what the puts were (rectangles and pixels a
    frame) and the page's figures."""
    browser.new_tab(RECORDER)
    browser.open(url, 'the recording round')
    browser.driver.execute_script('__tandrilRecording.start(tandrilBench.ticks())')
    time.sleep(seconds)
    rec = browser.driver.execute_script(
        '__tandrilRecording.stop(); const r = __tandrilRecording;'
        'return {width: r.width, height: r.height, top: r.top, frames: r.frames,'
        '        ticksAt: r.ticksAt, ticksBefore: r.ticksBefore, figures: tandrilBench.figures()}')
    frames = rec['frames']
    if not frames:
        sys.exit('the recording round saw no puts: has the page changed how it shows its picture?')
    # Each frame's ticks ran before its first put.
    counts = [rec['ticksBefore']] + rec['ticksAt']
    ticks = [counts[i + 1] - counts[i] for i in range(len(frames))]
    with open(path, 'w') as f:
        json.dump({'width': rec['width'], 'height': rec['height'], 'top': rec['top'],
                   'frames': frames, 'ticks': ticks}, f)
    rects = [len(r) // 4 for r in frames]
    pixels = [sum(r[i + 2] * r[i + 3] for i in range(0, len(r), 4)) for r in frames]
    return {'frames': len(frames), 'seconds': seconds, 'width': rec['width'], 'height': rec['height'],
            'rects': statistics.median(rects), 'rects_max': max(rects),
            'pixels': statistics.median(pixels), 'splash': rec['figures'].get('splashMs')}


def measure_round(browser, subject, seconds, number):
    """One measured round of a page: the CPU of every process of the
    browser over it, the page's tick rate on its own clock, the memory of
    its renderer (the busiest one), and Tandril's own figures."""
    browser.new_tab()
    browser.open(subject.url, subject.name)
    driver = browser.driver
    pids = measure.process_tree(browser.pid)
    kind_of = {pid: process_kind(pid) for pid in pids}
    clock0, ticks0 = driver.execute_script(PAGE_TICKS)
    before = measure.snapshot(pids, threads=True)
    time.sleep(seconds)
    after = measure.snapshot(pids, threads=True)
    clock1, ticks1 = driver.execute_script(PAGE_TICKS)
    by_process, by_thread = measure.shares(before, after)

    kinds = dict.fromkeys(KINDS, 0.0)
    for pid, share in by_process.items():
        kinds[kind_of[pid]] += share
    threads = {}
    for (pid, name), share in by_thread.items():
        key = (kind_of[pid], 'main' if name == 'chromium' else name)
        threads[key] = threads.get(key, 0.0) + share
    renderers = [(share, pid) for pid, share in by_process.items() if kind_of[pid] == 'renderer']
    peak, pss = measure.memory(max(renderers)[1]) if renderers else (0.0, 0.0)
    figures = dict(kinds, total=sum(kinds.values()), rate=measure.rate(ticks0, clock0, ticks1, clock1),
                   peak=peak, pss=pss, threads=threads)
    if subject.tandril:
        bench = driver.execute_script('return tandrilBench.figures()')
        start, first = bench.get('startMs'), bench.get('firstFrameMs')
        figures['splash'] = bench.get('splashMs')
        figures['first_frame'] = first
        figures['first_frame_nav'] = start + first if start is not None and first is not None else None
        figures['tick_us'] = bench.get('tickMedianUs')
    subject.rounds.append(figures)
    print('  round %d  %-14s renderer %5.1f  GPU %5.1f  browser %5.1f  other %4.1f  total %5.1f'
          '  (%.1f ticks/s, renderer %.0f MiB peak)' % (
              number, subject.name, kinds['renderer'], kinds['GPU'], kinds['browser'], kinds['other'],
              figures['total'], figures['rate'], peak), flush=True)


def profile(browser, subject, seconds, folder):
    browser.new_tab()
    browser.open(subject.url, subject.name)
    measure.profile(subject.name, measure.process_tree(browser.pid), seconds, folder, process_kind)


def report(subjects, recorded, site, bench_site, load0, load1):
    tandril, canvas, floor = subjects
    print()
    print('  %-16s %9s %6s %8s %6s %7s %8s   %s' % ('median', 'renderer', 'GPU', 'browser', 'other', 'total',
                                                  'ticks/s', 'renderer: peak RSS, PSS (MiB)'))
    med = {}
    for s in subjects:
        med[s.name] = {k: measure.median([r[k] for r in s.rounds]) for k in KINDS + ('total', 'rate', 'pss')}
        m = med[s.name]
        print('  %-16s %9.1f %6.1f %8.1f %6.1f %7.1f %8.1f   %.0f, %.0f' % (
            s.name, m['renderer'], m['GPU'], m['browser'], m['other'], m['total'], m['rate'],
            max(r['peak'] for r in s.rounds), m['pss']))
    print()

    t, c, f = med[tandril.name], med[canvas.name], med[floor.name]

    def tandril_median(key):
        return measure.median([r[key] for r in tandril.rounds])
    row('Tandril ticks per second', t['rate'], '(median)', 'ticks')
    row('Tandril total / Canvas 2D total', ratio(t['total'], c['total']), '', 'against peer', '%.2f')
    row('Tandril total / floor total', ratio(t['total'], f['total']), '', 'against floor', '%.2f')
    row('floor total / Canvas 2D total', ratio(f['total'], c['total']), '(what puts alone cost)', form='%.2f')
    beyond = t['total'] - f['total']
    row('Tandril beyond the floor', beyond,
        '%% of one core (%.0f µs a tick)' % (beyond * 1e4 / t['rate'] if t['rate'] else 0))
    row('Tandril renderer / Canvas 2D renderer', ratio(t['renderer'], c['renderer']), '', form='%.2f')
    row("Tandril GPU process / Canvas 2D's", ratio(t['GPU'], c['GPU']), '', form='%.2f')
    row('Tandril tick work (step and draw)', tandril_median('tick_us'),
        'µs (median; the page clock has 0.1 ms steps)', form='%.0f')
    if site:
        row('Tandril site as shipped', site[1], f'bytes gzipped ({site[0]} raw)', 'site', '%d')
    row("Tandril benchmark build's site", bench_site[1], f'bytes gzipped ({bench_site[0]} raw)', form='%d')
    row('Tandril splash after navigation', recorded['splash'], 'ms, first visit', form='%.0f')
    row('', tandril_median('splash'), 'ms, later visits (service worker; median)', form='%.0f')
    row('Tandril first frame after Start', tandril_median('first_frame'), 'ms (median)')
    row('Tandril first frame after navigation', tandril_median('first_frame_nav'),
        'ms (median; the splash shows ~1 s)', form='%.0f')
    row('Tandril picture', '%dx%d' % (recorded['width'], recorded['height']), 'device pixels')
    row('Tandril puts a frame (recorded)', recorded['rects'], 'rectangles (median; at most %d)' % recorded['rects_max'],
        form='%g')
    row('', recorded['pixels'], 'pixels (median of %d frames)' % recorded['frames'], form='%.0f')
    row('machine load (1 min) start, end', f'{load0} -> {load1}')

    print()
    print('Where the CPU goes, by process and thread (% of one core, median over the rounds):')
    keys = set()
    for s in subjects:
        for r in s.rounds:
            keys.update(r['threads'])
    table = {k: [measure.median([r['threads'].get(k, 0.0) for r in s.rounds]) for s in subjects] for k in keys}
    shown = sorted((k for k in table if max(table[k]) >= 0.3), key=lambda k: -max(table[k]))
    print('  %-34s' % 'process: thread' + ''.join('%15s' % s.name[:14] for s in subjects))
    for k in shown:
        print('  %-34s' % ('%s: %s' % k)[:34] + ''.join('%15.1f' % v for v in table[k]))


def run(build, seconds, rounds, viewport, scale, perf):
    site = os.path.join(build, 'bench', 'site')
    shipped = os.path.join(build, 'site')
    for needed in ('index.html', 'Tandril.js'):
        if not os.path.isfile(os.path.join(site, needed)):
            sys.exit(f'no {needed} in {site}: build it first (cmake --preset web && cmake --build --preset web)')
    width, height = viewport

    folder = tempfile.mkdtemp(prefix='tandril-webbench.')
    served = os.path.join(folder, 'www')
    os.mkdir(served)
    os.symlink(os.path.abspath(site), os.path.join(served, 'tandril'))
    os.symlink(PEERS, os.path.join(served, 'peers'))
    rects = 'rects.json'
    subjects = [Subject('Tandril', 'tandril/index.html?start', tandril=True),
                Subject('Canvas 2D', 'peers/canvas2d.html'),
                Subject('floor', 'peers/floor.html?rects=/' + rects)]

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    log = open(os.path.join(folder, 'server.log'), 'w')
    server = browser = None
    try:
        server = Server(served, log)
        for s in subjects:
            s.url = server.base + s.path
        browser = Browser(width, height, scale, os.path.join(folder, 'profile'))
        graphics = browser.graphics()
        shown = browser.viewport()
        print(f'Tandril ({site}) against a Canvas 2D page and a floor page ({PEERS})')
        print('in one headless Chromium %s, viewport %dx%d CSS pixels at device scale %g,' % (
            browser.driver.capabilities.get('browserVersion', ''), shown[0], shown[1], shown[2]))
        print(f'served by python3 -m http.server at {server.base}')
        print('Chromium says: %s' % ('; '.join('%s: %s' % kv for kv in graphics.items()) or 'nothing of its graphics'))
        if graphics.get('Compositing', '').startswith('Software'):
            print('(no GPU: the GPU process composites on the CPU, and canvases are drawn on the CPU)')
        print(f'{rounds} alternating rounds each, {seconds} s measured per round (% of one core)')
        load0 = measure.load()
        recorded = record_rects(browser, subjects[0].url, seconds + 2, os.path.join(served, rects))
        print(f"  recorded Tandril's puts for the floor: {recorded['frames']} frames over {recorded['seconds']} s",
              flush=True)
        for number in range(1, rounds + 1):
            for s in subjects:
                measure_round(browser, s, seconds, number)
        load1 = measure.load()
        report(subjects, recorded, site_weight(shipped) if os.path.isdir(shipped) else None, site_weight(site),
               load0, load1)
        if perf:
            for s in subjects:
                profile(browser, s, seconds, folder)
    finally:
        if browser:
            browser.quit()
        if server:
            server.stop()
        log.close()
        shutil.rmtree(folder, ignore_errors=True)
