#!/usr/bin/python3
"""What the running program costs, beside peers doing like work, on each
window system: one subject at a time in alternating rounds, medians over
them, each figure held against its target (targets.py). Judges nothing:
exits 0 whenever it could measure.

  (default)   X11: the program and the screen hack fluidballs in Xvfb under
              openbox (x11.py); --depth 16 or 30 a display of that depth
  --wayland   the program natively in weston headless, on X11, and the peer
              and the program on Xwayland in that weston (wayland.py);
              --desktops adds rounds under mutter and kwin_wayland
              (desktops.py)
  --web       the page in headless Chromium against a Canvas 2D page and a
              floor page (browser.py); --viewport WxH (CSS pixels, default
              1920x1080), --scale S (device scale factor)
  --wine      the Windows build's ticks per second under Wine, alone and
              with About open (wine.py)
  --perf      after the rounds, one more of each subject under perf record,
              and where its CPU went (not with --wine)

BUILD_DIR is the build with the benchmark build of the program (default
build/dev; build/web with --web, build/windows with --wine), SECONDS how long
each round is measured (8), ROUNDS rounds per subject (3). Installs what it
needs through scripts/lib/common.sh (with sudo when not root); the sessions
come from bench/session.sh.
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile

# Nothing of ours compiled into the source tree.
sys.dont_write_bytecode = True
import measure  # noqa: E402
from sessions import TOP, Sessions, ensure_packages  # noqa: E402

X_PACKAGES = ['xvfb', 'xauth', 'openbox', 'xdotool', 'x11-utils']


def whole(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError('a whole number from 1')
    return value


def size(text):
    try:
        width, height = map(int, text.split('x'))
    except ValueError:
        raise argparse.ArgumentTypeError('WIDTHxHEIGHT') from None
    return width, height


def options():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument('--wayland', action='store_true')
    mode.add_argument('--web', action='store_true')
    mode.add_argument('--wine', action='store_true')
    parser.add_argument('--desktops', action='store_true')
    parser.add_argument('--depth', type=int, choices=(16, 24, 30))
    parser.add_argument('--viewport', type=size)
    parser.add_argument('--scale', type=float)
    parser.add_argument('--perf', action='store_true')
    parser.add_argument('build', nargs='?', metavar='BUILD_DIR')
    parser.add_argument('seconds', nargs='?', type=whole, default=8, metavar='SECONDS')
    parser.add_argument('rounds', nargs='?', type=whole, default=3, metavar='ROUNDS')
    args = parser.parse_args()
    if args.desktops and not args.wayland:
        parser.error('--desktops goes with --wayland')
    if args.depth and (args.web or args.wine):
        parser.error('--depth goes with X11 and --wayland')
    if (args.viewport or args.scale) and not args.web:
        parser.error('--viewport and --scale go with --web')
    if args.perf and args.wine:
        parser.error('--perf does not go with --wine')
    default = 'web' if args.web else 'windows' if args.wine else 'dev'
    args.build = os.path.abspath(args.build or os.path.join(TOP, 'build', default))
    args.depth = args.depth or 24
    return args


def desktop_program(build):
    program = os.path.join(build, 'bench', 'tandril_bench')
    if not os.access(program, os.X_OK):
        sys.exit(f'no {program}: build it first (cmake --preset dev && cmake --build --preset dev)')
    return program


def main():
    args = options()
    # Signals end the run through its cleanup, which ends the sessions.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    if args.perf:
        ensure_packages('linux-perf')
        if not measure.perf_usable():
            paranoid = measure.read('/proc/sys/kernel/perf_event_paranoid').decode().strip()
            print(f'perf cannot sample here (perf_event_paranoid is {paranoid}): no profiles', file=sys.stderr)
            args.perf = False

    if args.web:
        ensure_packages('python3', 'chromium', 'chromium-driver', 'python3-selenium')
        import browser
        browser.run(args.build, args.seconds, args.rounds, args.viewport or (1920, 1080), args.scale, args.perf)
        return

    folder = tempfile.mkdtemp(prefix='tandril-bench.')
    try:
        if args.wine:
            program = os.path.join(args.build, 'bench', 'tandril_bench.exe')
            if not os.path.isfile(program):
                sys.exit(f'no {program}: build the windows preset first')
            ensure_packages(*X_PACKAGES, 'wine64')
            import wine
            with Sessions('1920x1080x24', wine_prefix=os.path.join(args.build, 'wineprefix')) as sessions:
                wine.run(program, sessions.session('x'), sessions.session('wine'), folder, args.seconds, args.rounds)
            return

        program = desktop_program(args.build)
        import native
        ensure_packages(*X_PACKAGES, native.PEER_PACKAGE)
        peer = native.find_peer()
        screen = f'1920x1080x{args.depth}'
        if args.wayland:
            ensure_packages('weston', 'xwayland', *(['mutter', 'kwin-wayland', 'dbus-daemon'] * args.desktops))
            import wayland
            with Sessions(screen, weston=True, desktops=args.desktops) as sessions:
                wayland.run(program, peer, sessions, folder, args.seconds, args.rounds, args.depth, args.desktops,
                            args.perf)
        else:
            import x11
            with Sessions(screen) as sessions:
                x11.run(program, peer, sessions.session('x'), folder, args.seconds, args.rounds, args.depth,
                        args.perf)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
