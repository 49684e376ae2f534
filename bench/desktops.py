"""The program natively under the compositors of two desktops, each
headless at 1920x1080 with a runtime folder and a D-Bus session of its own
(bench/session.sh --desktops), started once and idle between their rounds,
which alternate with the Wayland comparison's:
  mutter  GNOME's; it composites with OpenGL, here the software renderer's,
          so its own figure says nothing of a desktop with a graphics card;
  kwin    KDE's, compositing with QPainter, in software as weston's pixman.
For each: the program's CPU, the compositor's, ticks per second and peak
memory, and the program's CPU against X11's in the same run."""

from native import OnWayland, presented
from targets import ratio, row

NAMES = ('mutter', 'kwin')


def subjects(program, sessions, folder, seconds):
    return [OnWayland(name, program, sessions.session(name)['env'], int(sessions.session(name)['pid']), folder, seconds)
            for name in NAMES]


def rows(natives, x11_program):
    """Each desktop's medians, and its program CPU against X11's: the
    target holds for mutter, a desktop's default; kwin's is reported."""
    print()
    print('  %-34s %8s  %-28s %8s' % ('median, desktop compositors', 'program', 'compositor', 'ticks/s'))
    for native in natives:
        print('  %-34s %8.1f  %-28s %8.1f' % (f'Tandril, native Wayland in {native.name}', native.median('program'),
                                              '%s %.1f' % (native.name, native.median('compositor')),
                                              native.median('rate')))
    for native in natives:
        row(f'Tandril program, {native.name} / X11', ratio(native.median('program'), x11_program), '',
            'wayland against x11' if native.name == 'mutter' else None, '%.2f')
        row(f'Tandril peak memory, {native.name}', max(r['peak'] for r in native.rounds), 'MiB (VmHWM, largest)',
            'peak memory')
        row(f'Tandril PSS, {native.name}', max(r['pss'] for r in native.rounds), 'MiB (largest)')
        row(f'Tandril presents on {native.name}', presented(native.programs))
