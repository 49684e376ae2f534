"""The benchmark's targets, one value each, and the lines of its tables."""

# name: (test, value, how the table shows it)
TARGETS = {
    # Ticks per second: one tick every 10 ms, on every window system.
    'ticks': (lambda v: 99.5 <= v <= 100.5, '100 ± 0.5'),
    # The program and its X server on X11, % of one core.
    'total': (lambda v: v <= 5.5, '<= 5.5'),
    # What the program and the server or browser showing it cost, against a
    # peer doing like work there (fluidballs; a plain Canvas 2D page).
    'against peer': (lambda v: v <= 0.50, '<= 0.50'),
    # A page's total against the floor page, which only puts its rectangles.
    'against floor': (lambda v: v <= 1.20, '<= 1.20'),
    # The program's own CPU natively on Wayland against X11.
    'wayland against x11': (lambda v: v <= 1.30, '<= 1.30'),
    # Peak resident memory (VmHWM) of the desktop program, MiB.
    'peak memory': (lambda v: v <= 64, '<= 64'),
    # From launch until the splash is on the screen, ms.
    'splash': (lambda v: v <= 300, '<= 300'),
    # The shipped site, gzipped as a server sends it, bytes.
    'site': (lambda v: v <= 150000, '<= 150000'),
}


def row(label, value, unit='', target=None, form='%.1f'):
    """One line of a table: a figure, and with the name of a target whether
    it was met. value None shows as '-' and meets nothing."""
    shown = '-' if value is None else value if isinstance(value, str) else form % value
    text = '  %-38s %9s %-30s' % (label, shown, unit)
    if target:
        test, told = TARGETS[target]
        text += ' target %-10s %s' % (told, 'met' if value is not None and test(value) else 'MISSED')
    print(text.rstrip())


def ratio(a, b):
    return a / b if a is not None and b else None
