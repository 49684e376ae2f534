"""What Tandril's page costs in a browser, beside pages doing like work.

Run by bench/app_bench_web.sh (bench/app_bench.sh --web) with Debian's own
python3, which has Selenium. In one headless Chromium, driven through
chromedriver, alternating rounds of:
  Tandril    the benchmark build's site with its scene started (?start);
  Canvas 2D  bench/web/peers/canvas2d.html: 26 discs drawn with arc, fill and
             stroke every 10 ms on a never-cleared canvas as large as the
             viewport, what a page would do without Tandril;
  floor      bench/web/peers/floor.html: the changed rectangles Tandril put
             in its animation frames, recorded from a round of its own before
             the others (not measured), put again frame by frame from a
             picture of the same size, with nothing drawn.
The pages are served on 127.0.0.1 by python3 -m http.server. Each round opens
the page in a new tab and closes the last one, so the page has a renderer
process of its own; after its first ticks and one second of settling, the
CPU of every process of the browser (renderer, GPU process, browser itself,
the rest) is read from /proc over the round, thread by thread. Judges
nothing: exits 0 whenever it could measure.
"""

import argparse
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

HERE = os.path.dirname(os.path.abspath(__file__))
# The browser tests' own way to start Chromium.
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'browser'))
from tandril_browser import CHROMEDRIVER, CHROMIUM, chromium_arguments  # noqa: E402

CLOCK = os.sysconf('SC_CLK_TCK')
PEERS = os.path.join(HERE, 'web', 'peers')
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


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------------------
# The browser's processes, from /proc.

def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except OSError:
        return None


def stat_fields(path):
    """The fields of a /proc stat file after the command's name."""
    text = read(path)
    if text is None:
        return None
    return text[text.rindex(b')') + 2:].split()


def cpu_ticks(fields):
    return int(fields[11]) + int(fields[12])


def process_tree(root):
    """root and every process below it."""
    children = {}
    for name in os.listdir('/proc'):
        if name.isdigit():
            fields = stat_fields('/proc/%s/stat' % name)
            if fields:
                children.setdefault(int(fields[1]), []).append(int(name))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def process_kind(pid):
    """renderer, GPU, browser or other (utilities, zygotes, helpers)."""
    cmdline = read('/proc/%d/cmdline' % pid) or b''
    kind = None
    # Chromium rewrites its command line as one string: spaces part it too.
    for arg in re.split(rb'[\0 ]', cmdline):
        if arg.startswith(b'--type='):
            kind = arg[7:].decode()
    if kind is None:
        return 'browser'
    return {'renderer': 'renderer', 'gpu-process': 'GPU'}.get(kind, 'other')


def snapshot(root):
    """{pid: (kind, cpu ticks, {thread name: cpu ticks})} of the tree, with
    the monotonic time it was taken at."""
    processes = {}
    for pid in process_tree(root):
        fields = stat_fields('/proc/%d/stat' % pid)
        if not fields:
            continue
        threads = {}
        try:
            tids = os.listdir('/proc/%d/task' % pid)
        except OSError:
            tids = []
        for tid in tids:
            t = stat_fields('/proc/%d/task/%s/stat' % (pid, tid))
            name = read('/proc/%d/task/%s/comm' % (pid, tid))
            if t and name:
                # Pools of like threads count together (ThreadPoolForeg, ...).
                key = re.sub(r'[0-9]+$', '', name.decode(errors='replace').strip())
                if key == 'chromium':
                    key = 'main'
                threads[key] = threads.get(key, 0) + cpu_ticks(t)
        processes[pid] = (process_kind(pid), cpu_ticks(fields), threads)
    return time.monotonic(), processes


def shares(before, after):
    """The CPU of each process and thread over the interval between two
    snapshots, in % of one core: ({pid: (kind, share)}, {(kind, thread): share}).
    Processes that came or went in between are left out (none should)."""
    (t0, p0), (t1, p1) = before, after
    span = (t1 - t0) * CLOCK / 100
    by_process, by_thread = {}, {}
    for pid, (kind, cpu, threads) in p1.items():
        if pid not in p0:
            continue
        by_process[pid] = (kind, (cpu - p0[pid][1]) / span)
        for name, ticks in threads.items():
            used = ticks - p0[pid][2].get(name, 0)
            if used > 0:
                by_thread[(kind, name)] = by_thread.get((kind, name), 0) + used / span
    return by_process, by_thread


def memory(pid):
    """Peak resident set and proportional set size (MiB) of a process."""
    peak = pss = 0.0
    for line in (read('/proc/%d/status' % pid) or b'').decode().splitlines():
        if line.startswith('VmHWM:'):
            peak = int(line.split()[1]) / 1024
    for line in (read('/proc/%d/smaps_rollup' % pid) or b'').decode().splitlines():
        if line.startswith('Pss:'):
            pss = int(line.split()[1]) / 1024
    return peak, pss


# ---------------------------------------------------------------------------
# The site and the pages.

def site_weight(site):
    """Bytes of the site's files, raw and each gzipped as a server sends it."""
    raw = wire = 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            data = read(path)
            raw += len(data)
            wire += len(gzip.compress(data, 9))
    return raw, wire


class Server:
    """python3 -m http.server on 127.0.0.1 over a folder of links: the
    Tandril sites and the peers, each under a path of its own."""

    def __init__(self, root, log):
        self.process = subprocess.Popen(
            [sys.executable, '-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
            stdout=subprocess.PIPE, stderr=log, text=True)
        line = self.process.stdout.readline()
        found = re.search(r'port (\d+)', line)
        if not found:
            self.stop()
            fail('the web server did not start: ' + line)
        self.base = 'http://127.0.0.1:%s/' % found.group(1)

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Subject:
    def __init__(self, name, path, tandril=False):
        self.name = name
        self.path = path
        self.tandril = tandril
        self.rounds = []  # one dict of figures per measured round


# ---------------------------------------------------------------------------
# The browser.

class Browser:
    def __init__(self, width, height, scale, flags, profile):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        # A profile of our own, gone with the run's folder: the driver's own
        # leaves its lock behind in /tmp.
        for argument in chromium_arguments(profile, (width, height + HEADLESS_CHROME_HEIGHT), scale,
                                           ['--disable-default-apps'] + flags):
            options.add_argument(argument)
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(60)
        # The browser: chromedriver's child.
        driver_pid = self.driver.service.process.pid
        self.pid = next((pid for pid in process_tree(driver_pid)
                         if pid != driver_pid and process_kind(pid) == 'browser'
                         and b'chromium' in (read('/proc/%d/comm' % pid) or b'')), None)
        if self.pid is None:
            self.driver.quit()
            fail('found no browser process below chromedriver (%d)' % driver_pid)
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
                fail('%s: no ticks within 30 s at %s' % (what, url))
            time.sleep(0.05)
        time.sleep(SETTLE)

    def quit(self):
        self.driver.quit()


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


# ---------------------------------------------------------------------------
# The rounds.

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
        fail('the recording round saw no puts: has the page changed how it shows its picture?')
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


def measure(browser, subject, seconds, number):
    """One measured round of a page: the CPU of every process of the
    browser over it, the page's tick rate on its own clock, the memory of
    its renderer (the busiest one), and Tandril's own figures."""
    browser.new_tab()
    browser.open(subject.url, subject.name)
    driver = browser.driver
    clock0, ticks0 = driver.execute_script(PAGE_TICKS)
    before = snapshot(browser.pid)
    time.sleep(seconds)
    after = snapshot(browser.pid)
    clock1, ticks1 = driver.execute_script(PAGE_TICKS)
    by_process, by_thread = shares(before, after)

    kinds = {'renderer': 0.0, 'GPU': 0.0, 'browser': 0.0, 'other': 0.0}
    for kind, share in by_process.values():
        kinds[kind] += share
    renderers = [(share, pid) for pid, (kind, share) in by_process.items() if kind == 'renderer']
    page_renderer = max(renderers)[1] if renderers else None
    peak, pss = memory(page_renderer) if page_renderer else (0.0, 0.0)
    figures = dict(kinds)
    figures.update({
        'total': sum(kinds.values()),
        'rate': (ticks1 - ticks0) * 1000 / (clock1 - clock0) if clock1 > clock0 else 0.0,
        'peak': peak, 'pss': pss, 'threads': by_thread,
    })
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


def perf_round(browser, subject, seconds, folder):
    """One more round under perf record (CPU clock, 1 ms a sample, every
    process of the browser), and what its samples say."""
    browser.new_tab()
    browser.open(subject.url, subject.name)
    pids = process_tree(browser.pid)
    # perf names threads: each thread's process's kind.
    kinds = {}
    for pid in pids:
        kind = process_kind(pid)
        try:
            tids = os.listdir('/proc/%d/task' % pid)
        except OSError:
            tids = []
        for tid in tids:
            kinds[int(tid)] = kind
    data = os.path.join(folder, re.sub(r'\W+', '_', subject.name) + '.perf')
    before = snapshot(browser.pid)
    result = subprocess.run(['perf', 'record', '-q', '-e', 'cpu-clock', '-c', '1000000', '-p',
                             ','.join(map(str, pids)), '-o', data, '--', 'sleep', str(seconds)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    after = snapshot(browser.pid)
    if result.returncode != 0 or not os.path.exists(data):
        print('perf record failed for %s: %s' % (subject.name, result.stdout), file=sys.stderr)
        return
    by_process, _ = shares(before, after)
    report = subprocess.run(['perf', 'report', '-i', data, '--stdio', '--no-children', '-n', '-t', ';',
                             '--sort', 'pid,comm,dso,sym'], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout
    by_thread, by_dso, by_sym = {}, {}, {}
    for line in report.splitlines():
        if line.startswith('#'):
            continue
        fields = [f.strip() for f in line.split(';')]
        if len(fields) < 6 or not fields[1].isdigit():
            continue
        samples = int(fields[1])
        pid = int(fields[2].split(':')[0]) if fields[2].split(':')[0].isdigit() else 0
        kind = kinds.get(pid, '?')
        comm, dso, sym = re.sub(r'[0-9]+$', '', fields[3]), fields[4], fields[5]
        if comm == 'chromium':
            comm = 'main'
        if re.match(r'^\[.\] 0x', sym):
            sym = '(no symbols)'
        for table, key in ((by_thread, (kind, comm)), (by_dso, (kind, dso)), (by_sym, (kind, dso, sym))):
            table[key] = table.get(key, 0) + samples
    per_core = seconds * 10  # samples that make 1 % of one core

    def top(table, count):
        for key, samples in sorted(table.items(), key=lambda kv: -kv[1])[:count]:
            print('  %6.2f  %s' % (samples / per_core, '  '.join('%-16s' % k for k in key)))
    proc_total = sum(share for _, share in by_process.values())
    print()
    print('Profile of one more %s round of %d s (1 ms of CPU a sample), %% of one core;' % (subject.name, seconds))
    print('/proc says %.1f for the whole browser over it' % proc_total)
    print('  by process and thread:')
    top(by_thread, 12)
    print('  by process and library:')
    top(by_dso, 10)
    print('  by function:')
    top(by_sym, 20)


# ---------------------------------------------------------------------------
# The report.

def row(label, value, unit, target=None, met=None):
    """One line of figures, with its target and whether it was met."""
    verdict = 'met' if met else 'MISSED'
    text = '  %-38s %9s %-30s' % (label, value, unit)
    print((text + ' target %-9s %s' % (target, verdict)) if target else text.rstrip())


def fmt(value, form='%.1f'):
    return '-' if value is None else form % value


def report(subjects, tandril, canvas, floor, recorded, site, bench_site, load0, load1):
    kinds = ['renderer', 'GPU', 'browser', 'other', 'total']
    print()
    print('  %-16s %9s %6s %8s %6s %7s %8s   %s' % ('median', 'renderer', 'GPU', 'browser', 'other', 'total',
                                                  'ticks/s', 'renderer: peak RSS, PSS (MiB)'))
    med = {}
    for s in subjects:
        med[s.name] = {k: median([r[k] for r in s.rounds]) for k in kinds + ['rate', 'pss']}
        m = med[s.name]
        print('  %-16s %9.1f %6.1f %8.1f %6.1f %7.1f %8.1f   %.0f, %.0f' % (
            s.name, m['renderer'], m['GPU'], m['browser'], m['other'], m['total'], m['rate'],
            max(r['peak'] for r in s.rounds), m['pss']))
    print()

    def ratio(a, b):
        return a / b if b else float('inf')
    t, c, f = med[tandril.name], med[canvas.name], med[floor.name]
    row('Tandril ticks per second', '%.1f' % t['rate'], '(median)', '100 +- 1', 99 <= t['rate'] <= 101)
    r = ratio(t['total'], c['total'])
    row('Tandril total / Canvas 2D total', '%.2f' % r, '', '<= 0.50', r <= 0.5)
    r = ratio(t['total'], f['total'])
    row('Tandril total / floor total', '%.2f' % r, '', '<= 1.20', r <= 1.2)
    row('floor total / Canvas 2D total', '%.2f' % ratio(f['total'], c['total']), '(what puts alone cost)')
    row('Tandril beyond the floor', '%.1f' % (t['total'] - f['total']),
        '%% of one core (%.0f µs a tick)' % ((t['total'] - f['total']) * 1e4 / t['rate'] if t['rate'] else 0))
    row('Tandril renderer / Canvas 2D renderer', '%.2f' % ratio(t['renderer'], c['renderer']), '')
    row('Tandril GPU process / Canvas 2D\'s', '%.2f' % ratio(t['GPU'], c['GPU']), '')
    row('Tandril tick work (step and draw)', fmt(median([r['tick_us'] for r in tandril.rounds]), '%.0f'),
        'µs (median; the page clock has 0.1 ms steps)')
    if site:
        row('Tandril site as shipped', '%d' % site[1], 'bytes gzipped (%d raw)' % site[0], '<= 150000',
            site[1] <= 150000)
    row('Tandril benchmark build\'s site', '%d' % bench_site[1], 'bytes gzipped (%d raw)' % bench_site[0])
    row('Tandril splash after navigation', fmt(recorded['splash'], '%.0f'), 'ms, first visit')
    row('', fmt(median([r['splash'] for r in tandril.rounds]), '%.0f'),
        'ms, later visits (service worker; median)')
    row('Tandril first frame after Start', fmt(median([r['first_frame'] for r in tandril.rounds])), 'ms (median)')
    row('Tandril first frame after navigation', fmt(median([r['first_frame_nav'] for r in tandril.rounds]), '%.0f'),
        'ms (median; the splash shows ~1 s)')
    row('Tandril picture', '%dx%d' % (recorded['width'], recorded['height']), 'device pixels')
    row('Tandril puts a frame (recorded)', '%g' % recorded['rects'],
        'rectangles (median; at most %d)' % recorded['rects_max'])
    row('', '%.0f' % recorded['pixels'], 'pixels (median of %d frames)' % recorded['frames'])
    print('  %-38s %s -> %s' % ('machine load (1 min) start, end', load0, load1))

    print()
    print('Where the CPU goes, by process and thread (% of one core, median over the rounds):')
    names = [s.name for s in subjects]
    keys = set()
    for s in subjects:
        for r in s.rounds:
            keys.update(r['threads'])
    table = {k: [median([r['threads'].get(k, 0.0) for r in s.rounds]) for s in subjects] for k in keys}
    shown = sorted((k for k in table if max(table[k]) >= 0.3), key=lambda k: -max(table[k]))
    print('  %-34s' % 'process: thread' + ''.join('%15s' % n[:14] for n in names))
    for k in shown:
        print('  %-34s' % ('%s: %s' % k)[:34] + ''.join('%15.1f' % v for v in table[k]))


def main():
    parser = argparse.ArgumentParser(description='Tandril in a browser against a Canvas 2D page and a floor page')
    parser.add_argument('--build', required=True, help='the web build folder (build/web)')
    parser.add_argument('--seconds', type=int, default=8)
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--perf', action='store_true')
    parser.add_argument('--viewport', default='1920x1080', help='CSS pixels, WxH')
    parser.add_argument('--scale', help='device scale factor (--force-device-scale-factor)')
    parser.add_argument('--flag', action='append', default=[], help='one more Chromium flag, to understand')
    parser.add_argument('--site', action='append', default=[],
                        help='NAME=DIR: another Tandril site in the rounds (a variant build)')
    parser.add_argument('--page', action='append', default=[],
                        help='NAME=PATH: another page in the rounds, PATH below the served root'
                             ' (peers/... ; {rects} is the recording)')
    args = parser.parse_args()
    try:
        width, height = map(int, args.viewport.split('x'))
    except ValueError:
        fail('--viewport takes WxH')

    site = os.path.join(args.build, 'bench', 'site')
    shipped = os.path.join(args.build, 'site')
    for needed in ('index.html', 'Tandril.js'):
        if not os.path.isfile(os.path.join(site, needed)):
            fail('no %s in %s: build it first (cmake --preset web && cmake --build --preset web)' % (needed, site))

    folder = tempfile.mkdtemp(prefix='tandril-webbench.')
    served = os.path.join(folder, 'www')
    os.mkdir(served)
    os.symlink(os.path.abspath(site), os.path.join(served, 'tandril'))
    os.symlink(PEERS, os.path.join(served, 'peers'))
    rects = 'rects.json'

    tandril = Subject('Tandril', 'tandril/index.html?start', tandril=True)
    canvas = Subject('Canvas 2D', 'peers/canvas2d.html')
    floor = Subject('floor', 'peers/floor.html?rects=/' + rects)
    subjects = [tandril, canvas, floor]
    for choice in args.site:
        name, _, path = choice.partition('=')
        os.symlink(os.path.abspath(path), os.path.join(served, 'site-' + name))
        subjects.append(Subject(name, 'site-%s/index.html?start' % name, tandril=True))
    for choice in args.page:
        name, _, path = choice.partition('=')
        subjects.append(Subject(name, path.replace('{rects}', '/' + rects)))

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    log = open(os.path.join(folder, 'server.log'), 'w')
    server = browser = None
    try:
        server = Server(served, log)
        for s in subjects:
            s.url = server.base + s.path
        browser = Browser(width, height, args.scale, args.flag, os.path.join(folder, 'profile'))
        graphics = browser.graphics()
        viewport = browser.viewport()
        print('Tandril (%s) against a Canvas 2D page and a floor page (%s)' % (site, PEERS))
        print('in one headless Chromium %s, viewport %dx%d CSS pixels at device scale %g%s,' % (
            browser.driver.capabilities.get('browserVersion', ''), viewport[0], viewport[1], viewport[2],
            ', flags ' + ' '.join(args.flag) if args.flag else ''))
        print('served by python3 -m http.server at %s' % server.base)
        print('Chromium says: %s' % ('; '.join('%s: %s' % kv for kv in graphics.items()) or 'nothing of its graphics'))
        if graphics.get('Compositing', '').startswith('Software'):
            print('(no GPU: the GPU process composites on the CPU, and canvases are drawn on the CPU)')
        print('%d alternating rounds each, %d s measured per round (%% of one core)' % (args.rounds, args.seconds))
        load0 = read('/proc/loadavg').split()[0].decode()
        recorded = record_rects(browser, tandril.url, args.seconds + 2, os.path.join(served, rects))
        print('  recorded Tandril\'s puts for the floor: %d frames over %d s' % (
            recorded['frames'], recorded['seconds']), flush=True)
        for number in range(1, args.rounds + 1):
            for s in subjects:
                measure(browser, s, args.seconds, number)
        load1 = read('/proc/loadavg').split()[0].decode()
        report(subjects, tandril, canvas, floor, recorded,
               site_weight(shipped) if os.path.isdir(shipped) else None, site_weight(site), load0, load1)
        if args.perf:
            for s in subjects:
                perf_round(browser, s, args.seconds, folder)
    finally:
        if browser:
            browser.quit()
        if server:
            server.stop()
        log.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
