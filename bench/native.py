"""The desktop subjects' common parts: the benchmark build of the program
(tandril_bench) and the peer, started on whatever display an environment
names, the X windows they show, and one measured round."""

import os
import shutil
import subprocess
import sys
import time

import measure

# The screen hack that does like work: 26 colliding balls every 10 ms, in a
# window the size of the program's maximised one at 1920 x 1080.
PEER_PACKAGE = 'xscreensaver-data-extra'
PEER_ARGS = ['--window', '--count', '26', '--delay', '10000', '--geometry', '1920x1061']
SETTLE = 1.0  # s after the first ticks (or the peer's window) before a round is measured


def fail(message, log=None):
    """Ends the run, with the output of the subject that failed."""
    if log and os.path.exists(log):
        with open(log, errors='replace') as f:
            message += '; its output:\n' + f.read()
    sys.exit(message)


def wait_until(seconds, condition):
    """Polls condition every 50 ms; whether it held within seconds."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def clean_env(env):
    """This process's environment without its displays, and env on top."""
    base = {k: v for k, v in os.environ.items()
            if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'XDG_RUNTIME_DIR')}
    base.update(env)
    return base


def find_peer():
    """Screen hacks live outside PATH, where the distribution puts them."""
    listed = subprocess.run(['dpkg-query', '-L', PEER_PACKAGE], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout.split()
    for path in ['/usr/libexec/xscreensaver/fluidballs', '/usr/lib/xscreensaver/fluidballs',
                 *[p for p in listed if p.endswith('/fluidballs')], shutil.which('fluidballs')]:
        if path and os.access(path, os.X_OK):
            return path
    sys.exit(f'fluidballs not found (package {PEER_PACKAGE})')


class Running:
    """A subject's process, with its output in a folder's files named after
    it; ended on stop()."""

    def __init__(self, command, env, folder, name):
        self.name = name
        self.out = os.path.join(folder, name + '.out')
        self.err = os.path.join(folder, name + '.err')
        self.launched = time.monotonic()
        with open(self.out, 'wb') as out, open(self.err, 'wb') as err:
            self.process = subprocess.Popen(command, stdout=out, stderr=err, env=env, stdin=subprocess.DEVNULL)
        self.pid = self.process.pid

    def stop(self, grace=5):
        """A polite TERM, then KILL if it lingers."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(grace)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Program(Running):
    """The benchmark build started by command, its ticks in self.ticks."""

    def __init__(self, command, env, folder, name):
        super().__init__(command, clean_env(env), folder, name)
        self.ticks = measure.TickLog(self.out)

    def wait_ticking(self):
        if not wait_until(30, self.ticks.ticking):
            fail(f'{self.name}: no ticks', self.err)
        time.sleep(SETTLE)


def tandril(path, env, folder, name, *args):
    """The desktop benchmark build, logging which way its frames reach the
    screen (every message with its category)."""
    env = dict(env, QT_FORCE_STDERR_LOGGING='1', QT_MESSAGE_PATTERN='%{category}: %{message}')
    return Program([path, '--debug-present', *args], env, folder, name)


def presented(programs):
    """How the programs' logs say their frames went: "tandril.present:
    presenting through X" gives "through X"; any other message of the
    category is shown whole."""
    said = set()
    for program in programs:
        with open(program.err, errors='replace') as f:
            for line in f:
                if line.startswith('tandril.present: '):
                    said.add(line[len('tandril.present: '):].strip().removeprefix('presenting '))
    return '; '.join(sorted(said)) or 'unknown'


def measure_round(program, seconds, servers):
    """One round of a running program: its CPU and each server's over the
    same time (% of one core), its tick rate, peak memory and PSS at the
    round's end (MiB), CPU per tick (µs) and the median of its ticks' own
    work (µs)."""
    count0, ms0 = program.ticks.last()
    used = measure.shares_over([program.pid, *servers], seconds)
    count1, ms1 = program.ticks.last()
    rate = measure.rate(count0, ms0, count1, ms1)
    cpu = used.get(program.pid, 0.0)
    peak, pss = measure.memory(program.pid)
    return {
        'program': cpu, 'servers': [used.get(pid, 0.0) for pid in servers],
        'rate': rate, 'peak': peak, 'pss': pss,
        'per_tick': cpu / 100 / rate * 1e6 if rate else None,
        'work': program.ticks.work(ms0, ms1),
    }


class OnWayland:
    """The program natively on one Wayland compositor: rounds of a program
    started with its environment, measured with the compositor's CPU."""

    def __init__(self, name, program, env, compositor, folder, seconds):
        self.name, self.program, self.folder, self.seconds = name, program, folder, seconds
        self.env = dict(env, QT_QPA_PLATFORM='wayland')
        self.compositor = compositor
        self.rounds, self.programs = [], []

    def start(self, number):
        return tandril(self.program, self.env, self.folder, f'tandril-{self.name}-{number}', '--start')

    def round(self, number):
        program = self.start(number)
        try:
            program.wait_ticking()
            r = measure_round(program, self.seconds, [self.compositor])
            r['compositor'] = r['servers'][0]
            r['total'] = r['program'] + r['compositor']
            self.rounds.append(r)
            self.programs.append(program)
            print('  round %d  %-22s program %5.1f  %-6s %5.1f                 total %5.1f  (%.1f ticks/s, %.1f MiB, '
                  'PSS %.1f)' % (number, f'Tandril on {self.name}', r['program'], self.name, r['compositor'],
                                 r['total'], r['rate'], r['peak'], r['pss']), flush=True)
        finally:
            program.stop()

    def profile(self):
        program = self.start(0)
        try:
            program.wait_ticking()
            measure.profile(f'Tandril on {self.name}', [program.pid, self.compositor], self.seconds, self.folder,
                            measure.process_name)
        finally:
            program.stop()

    def median(self, key):
        return measure.median([r[key] for r in self.rounds])


class XDisplay:
    """An X display's windows, through xdotool."""

    def __init__(self, env):
        self.env = clean_env(env)

    def xdotool(self, *args):
        result = subprocess.run(['xdotool', *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return result.stdout.split() if result.returncode == 0 else []

    def windows(self, pid, title=None):
        """The viewable windows of a process, with exactly this title if given
        (xdotool matches without regard to case)."""
        found = self.xdotool('search', '--all', '--onlyvisible', '--pid', str(pid),
                             *(['--name', f'^{title}$'] if title else []))
        if title:
            found = [w for w in found if subprocess.run(['xdotool', 'getwindowname', w], env=self.env,
                                                        stdout=subprocess.PIPE, text=True).stdout.strip() == title]
        return found

    def titled(self, title):
        """Whether any viewable window has this title (as fast as xdotool answers)."""
        return bool(self.xdotool('search', '--onlyvisible', '--name', f'^{title}$'))

    def focus(self, window):
        """Makes the window the active one, as a click on it would; a window
        only just mapped may not take it at the first asking."""
        def active():
            self.xdotool('windowactivate', window)
            return self.xdotool('getactivewindow') == [window]
        return wait_until(10, active)

    def key(self, *keys):
        self.xdotool('key', *keys)


def child_named(parent, name):
    """The first child process of parent with that name, or None."""
    for pid in measure.process_tree(parent)[1:]:
        if measure.process_name(pid) == name:
            return pid
    return None
