"""The Windows benchmark build under Wine, in Xvfb under openbox: its ticks
per second with the animation alone, then with the About box open over it
(the ticks go on behind a modal box), a fresh program each round."""

import time

import measure
from native import Program, XDisplay, fail, wait_until
from targets import row


class UnderWine:
    def __init__(self, program, x, wine, folder, seconds):
        self.program, self.folder, self.seconds = program, folder, seconds
        self.loader = wine['loader']
        self.env = dict(x['env'], **wine['env'])
        self.display = XDisplay(self.env)
        self.alone, self.about, self.work = [], [], []

    def rate(self, program):
        """Ticks per second over the next seconds, and the ticks' median work."""
        count0, ms0 = program.ticks.last()
        time.sleep(self.seconds)
        count1, ms1 = program.ticks.last()
        return measure.rate(count0, ms0, count1, ms1), program.ticks.work(ms0, ms1)

    def round(self, number):
        # The Windows process is the loader's own, so the window manager
        # knows its windows by the loader's process id.
        program = Program([self.loader, self.program], self.env, self.folder, f'tandril-wine-{number}')
        try:
            if not wait_until(60, lambda: self.display.windows(program.pid, 'Tandril')):
                fail('no main window under Wine', program.err)
            self.display.focus(self.display.windows(program.pid, 'Tandril')[0])
            self.display.key('Return')
            program.wait_ticking()
            # Past the first ticks, which make the picture.
            time.sleep(1)
            alone, work = self.rate(program)
            # About, from the menu bar, as the keyboard reaches it.
            self.display.key('F10', 'Right', 'Return')
            if not wait_until(20, lambda: self.display.windows(program.pid, 'tandril_bench')):
                fail('no About box under Wine', program.err)
            time.sleep(0.5)
            about, _ = self.rate(program)
            self.alone.append(alone)
            self.about.append(about)
            self.work.append(work)
            print('  round %d  %.1f ticks/s alone, %.1f with About open (tick work %.1f µs)' % (
                number, alone, about, work or 0), flush=True)
        finally:
            program.stop()


def run(program, x, wine, folder, seconds, rounds):
    subject = UnderWine(program, x, wine, folder, seconds)
    print(f'Tandril ({program}) under Wine ({subject.loader}) in Xvfb 1920x1080x24 under openbox:')
    print(f'{rounds} rounds, {seconds} s measured with the animation alone and {seconds} s with About open')
    load0 = measure.load()
    for number in range(1, rounds + 1):
        subject.round(number)
    load1 = measure.load()
    print()
    row('Tandril ticks per second, Wine', measure.median(subject.alone), '(median)', 'ticks')
    row('with About open', measure.median(subject.about), '(median)', 'ticks')
    row('Tandril tick work, Wine', measure.median(subject.work), 'µs (median; stepping and drawing)')
    row('machine load (1 min) start, end', f'{load0} -> {load1}')
