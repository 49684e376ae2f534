"""The program natively on Wayland, in weston headless (pixman, 1920x1080),
against itself on X11 and the peer on Xwayland in the same weston, in
alternating rounds of one run:
  Tandril on Wayland   its scene started by the benchmark build's --start,
                       as Enter would (weston has no seat to type with);
  Tandril on X11       as x11.py runs it, in Xvfb under openbox;
  peer on Xwayland     fluidballs, X client of weston's Xwayland;
  Tandril on Xwayland  for comparison (it presents through MIT-SHM there).
With desktops, rounds under GNOME's and KDE's compositors alternate with
those (desktops.py)."""

import time

import desktops as desktop_subjects
import measure
import x11
from native import PEER_ARGS, SETTLE, OnWayland, Running, XDisplay, child_named, clean_env, fail, tandril, \
    wait_until
from targets import ratio, row


class OnXwayland:
    """X clients of weston's Xwayland: the peer, and the program for
    comparison; measured with weston's and Xwayland's CPU."""

    def __init__(self, program, peer, xenv, weston, folder, seconds):
        self.program, self.peer, self.folder, self.seconds = program, peer, folder, seconds
        self.env, self.weston = xenv, weston
        self.display = XDisplay(xenv)
        self.rounds, self.peer_rounds = [], []

    def xwayland(self):
        """weston starts its Xwayland when the first X client connects."""
        if not wait_until(30, lambda: child_named(self.weston, 'Xwayland')):
            fail('weston did not start Xwayland')
        return child_named(self.weston, 'Xwayland')

    def measure(self, pid, rounds):
        xwayland = self.xwayland()
        used = measure.shares_over([pid, self.weston, xwayland], self.seconds)
        r = {'program': used.get(pid, 0.0), 'weston': used.get(self.weston, 0.0),
             'xwayland': used.get(xwayland, 0.0)}
        r['total'] = r['program'] + r['weston'] + r['xwayland']
        rounds.append(r)
        return r

    def fluidballs(self, number):
        peer = Running([self.peer, *PEER_ARGS], clean_env(self.env), self.folder, f'peer-xwayland-{number}')
        try:
            self.xwayland()
            if not wait_until(30, lambda: self.display.windows(peer.pid)):
                fail("the peer's window never came up on Xwayland", peer.err)
            time.sleep(SETTLE)
            r = self.measure(peer.pid, self.peer_rounds)
            print('  round %d  %-22s program %5.1f  weston %5.1f + Xwayland %5.1f  total %5.1f' % (
                number, 'fluidballs, Xwayland', r['program'], r['weston'], r['xwayland'], r['total']), flush=True)
        finally:
            peer.stop()

    def tandril(self, number):
        program = tandril(self.program, dict(self.env, QT_QPA_PLATFORM='xcb'), self.folder,
                          f'tandril-xwayland-{number}', '--start')
        try:
            program.wait_ticking()
            count0, ms0 = program.ticks.last()
            r = self.measure(program.pid, self.rounds)
            r['rate'] = measure.rate(count0, ms0, *program.ticks.last())
            print('  round %d  %-22s program %5.1f  weston %5.1f + Xwayland %5.1f  total %5.1f  (%.1f ticks/s)' % (
                number, 'Tandril on Xwayland', r['program'], r['weston'], r['xwayland'], r['total'], r['rate']),
                flush=True)
        finally:
            program.stop()


def run(program, peer, sessions, folder, seconds, rounds, depth, desktops, profile):
    weston_session = sessions.session('weston')
    weston = int(weston_session['pid'])
    native = OnWayland('weston', program, weston_session['env'], weston, folder, seconds)
    on_x11 = x11.X11(program, peer, sessions.session('x'), folder, seconds)
    on_xwayland = OnXwayland(program, peer, weston_session['xenv'], weston, folder, seconds)
    others = desktop_subjects.subjects(program, sessions, folder, seconds) if desktops else []

    print(f'Tandril ({program}) natively in weston headless (pixman, 1920x1080), on Xvfb 1920x1080x{depth} '
          'under openbox,')
    print(f'and fluidballs ({peer} {" ".join(PEER_ARGS)}) on Xwayland in the same weston:')
    print(f'{rounds} alternating rounds each, {seconds} s measured per round (% of one core)')
    load0 = measure.load()
    for number in range(1, rounds + 1):
        native.round(number)
        on_x11.tandril(number)
        on_xwayland.fluidballs(number)
        on_xwayland.tandril(number)
        for other in others:
            other.round(number)
    load1 = measure.load()

    def med(rs, key):
        return measure.median([r[key] for r in rs])
    x = on_x11.medians(on_x11.rounds)
    print()
    print('  %-34s %8s  %-28s %8s' % ('median', 'program', 'compositor or X server', 'total'))
    print('  %-34s %8.1f  %-28s %8.1f' % ('Tandril, native Wayland in weston', native.median('program'),
                                          'weston %.1f' % native.median('compositor'), native.median('total')))
    for name, rs in (('Tandril on Xwayland in weston', on_xwayland.rounds),
                     ('fluidballs on Xwayland in weston', on_xwayland.peer_rounds)):
        print('  %-34s %8.1f  %-28s %8.1f' % (name, med(rs, 'program'), 'weston %.1f + Xwayland %.1f' % (
            med(rs, 'weston'), med(rs, 'xwayland')), med(rs, 'total')))
    print('  %-34s %8.1f  %-28s %8.1f' % ('Tandril on Xvfb + openbox', x['program'], 'Xvfb %.1f' % x['server'],
                                          x['total']))
    print()
    row('Tandril program, Wayland / X11', ratio(native.median('program'), x['program']), '',
        'wayland against x11', '%.2f')
    row("Tandril total on weston / peer's", ratio(native.median('total'), med(on_xwayland.peer_rounds, 'total')),
        '', 'against peer', '%.2f')
    x11.tandril_rows(native, 'weston')
    x11.tandril_rows(on_x11, 'X11')
    if others:
        desktop_subjects.rows(others, x['program'])
    row('machine load (1 min) start, end', f'{load0} -> {load1}')

    if profile:
        native.profile()
