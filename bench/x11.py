"""The program on X11 against a peer doing like work, in one X session (Xvfb
under openbox), one subject at a time, so that the X server's CPU over a
round is that subject's doing alone:
  Tandril  the benchmark build comes up maximised, Enter starts its fixed
           scene, and after a second of settling it is watched;
  peer     fluidballs (native.PEER_ARGS), watched a second after its
           window shows."""

import time

import measure
from native import PEER_ARGS, SETTLE, Running, XDisplay, clean_env, fail, measure_round, presented, tandril, \
    wait_until
from targets import ratio, row


class X11:
    """Rounds on the X display of a session (session.Sessions' 'x')."""

    def __init__(self, program, peer, x, folder, seconds):
        self.program, self.peer, self.folder, self.seconds = program, peer, folder, seconds
        self.env = x['env']
        self.server, self.wm = int(x['server']), int(x['wm'])
        self.display = XDisplay(self.env)
        self.rounds, self.peer_rounds, self.programs = [], [], []
        self.splash = None  # ms after launch, and within how many ms

    def time_splash(self, program):
        """Polls for the splash as fast as xdotool answers: it was mapped
        after the last poll that missed it began and before the one that saw
        it ended, which span is the figure's resolution."""
        before = polled = program.launched
        while not self.display.titled('Form3'):
            before, polled = polled, time.monotonic()
            if polled > program.launched + 30:
                fail('the splash never came up', program.err)
        mapped = time.monotonic()
        return (mapped - program.launched) * 1000, (mapped - before) * 1000

    def tandril(self, number, profile=False):
        program = tandril(self.program, self.env, self.folder, f'tandril-x11-{number}')
        try:
            if self.splash is None:
                self.splash = self.time_splash(program)
            if not wait_until(30, lambda: self.display.windows(program.pid, 'Tandril')):
                fail("no main window of Tandril's", program.err)
            main = self.display.windows(program.pid, 'Tandril')[0]
            self.display.focus(main)
            self.display.key('Return')
            program.wait_ticking()
            if profile:
                measure.profile('Tandril on X11', [program.pid, self.server], self.seconds, self.folder,
                                measure.process_name)
            else:
                r = measure_round(program, self.seconds, [self.server, self.wm])
                r['total'] = r['program'] + r['servers'][0]
                self.rounds.append(r)
                self.programs.append(program)
                print('  round %d  %-22s program %5.1f  X server %5.1f  total %5.1f  '
                      '(%.1f ticks/s, %.0f µs CPU a tick, tick work %.1f µs)' % (
                          number, 'Tandril on X11', r['program'], r['servers'][0], r['total'], r['rate'],
                          r['per_tick'] or 0, r['work'] or 0), flush=True)
            # A real close, as the user would; by force if it does not go.
            self.display.focus(main)
            self.display.key('alt+F4')
            wait_until(10, lambda: program.process.poll() is not None)
        finally:
            program.stop()

    def fluidballs(self, number, profile=False):
        peer = Running([self.peer, *PEER_ARGS], clean_env(self.env), self.folder, f'peer-x11-{number}')
        try:
            if not wait_until(30, lambda: self.display.windows(peer.pid)):
                fail("the peer's window never came up", peer.err)
            time.sleep(SETTLE)
            if profile:
                measure.profile('fluidballs on X11', [peer.pid, self.server], self.seconds, self.folder,
                                measure.process_name)
                return
            used = measure.shares_over([peer.pid, self.server, self.wm], self.seconds)
            r = {'program': used.get(peer.pid, 0.0), 'servers': [used.get(self.server, 0.0), used.get(self.wm, 0.0)]}
            r['total'] = r['program'] + r['servers'][0]
            self.peer_rounds.append(r)
            print('  round %d  %-22s program %5.1f  X server %5.1f  total %5.1f' % (
                number, 'fluidballs on X11', r['program'], r['servers'][0], r['total']), flush=True)
        finally:
            peer.stop()

    def medians(self, rounds):
        return {k: measure.median([r[k] for r in rounds]) for k in ('program', 'total')} | {
            'server': measure.median([r['servers'][0] for r in rounds]),
            'wm': measure.median([r['servers'][1] for r in rounds])}


def run(program, peer, x, folder, seconds, rounds, depth, profile):
    subject = X11(program, peer, x, folder, seconds)
    print(f'Tandril ({program}) against fluidballs ({peer} {" ".join(PEER_ARGS)})')
    print(f'in Xvfb 1920x1080x{depth} under openbox: {rounds} alternating rounds each, {seconds} s measured per round')
    print('(% of one core)')
    load0 = measure.load()
    for number in range(1, rounds + 1):
        subject.tandril(number)
        subject.fluidballs(number)
    load1 = measure.load()

    t, p = subject.medians(subject.rounds), subject.medians(subject.peer_rounds)
    print()
    print('  %-12s %8s %9s %8s   %s' % ('median', 'program', 'X server', 'total', '(window manager)'))
    for name, m in (('Tandril', t), ('fluidballs', p)):
        print('  %-12s %8.1f %9.1f %8.1f   %.1f' % (name, m['program'], m['server'], m['total'], m['wm']))
    print()
    row('Tandril total / fluidballs total', ratio(t['total'], p['total']), '', 'against peer', '%.2f')
    row('Tandril total', t['total'], '% of one core', 'total')
    tandril_rows(subject, 'X11')
    row('Tandril splash mapped after launch', subject.splash[0], f'ms (within {subject.splash[1]:.1f} ms)',
        'splash', '%.0f')
    row('machine load (1 min) start, end', f'{load0} -> {load1}')

    if profile:
        subject.tandril(0, profile=True)
        subject.fluidballs(0, profile=True)


def tandril_rows(subject, where):
    """The program's own figures over a subject's rounds."""
    rounds = subject.rounds
    row(f'Tandril ticks per second, {where}', measure.median([r['rate'] for r in rounds]), '(median)', 'ticks')
    row(f'Tandril CPU per tick, {where}', measure.median([r['per_tick'] for r in rounds]), 'µs (median)',
        form='%.0f')
    row(f'Tandril tick work, {where}', measure.median([r['work'] for r in rounds]),
        'µs (median; stepping and drawing)')
    row(f'Tandril peak memory, {where}', max(r['peak'] for r in rounds), 'MiB (VmHWM, largest)', 'peak memory')
    row(f'Tandril PSS, {where}', max(r['pss'] for r in rounds), 'MiB (largest)')
    row(f'Tandril presents on {where}', presented(subject.programs))
