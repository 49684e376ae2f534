"""The benchmark's seams to the shell: the sessions bench/session.sh starts
through the real-window tests' helpers, and the packages scripts/lib/common.sh
installs."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def ensure_packages(*names):
    """Installs the Debian packages not yet installed (with sudo when not root)."""
    subprocess.run(['bash', '-c', 'source "$1/scripts/lib/common.sh" && shift && ensure_packages "$@"',
                    'ensure_packages', TOP, *names], check=True)


class Sessions:
    """Xvfb under openbox, and as asked weston with Xwayland, the desktops'
    compositors and a Wine prefix (bench/session.sh), for as long as the
    object is open. session(name) gives what was said of one of them:
    'pid' and the like, and 'env' (and 'xenv'), {NAME: VALUE}."""

    def __init__(self, screen, weston=False, desktops=False, wine_prefix=None):
        command = ['bash', os.path.join(HERE, 'session.sh'), screen]
        command += ['--weston'] * weston + ['--desktops'] * desktops
        if wine_prefix:
            command += ['--wine', wine_prefix]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.told = {}
        for line in self.process.stdout:
            line = line.rstrip('\n')
            if line == 'ready':
                return
            key, sep, value = line.partition('=')
            if not sep:
                print(line, file=sys.stderr)
                continue
            session, _, name = key.partition('.')
            where = self.told.setdefault(session, {})
            kind, _, variable = name.partition('.')
            if variable:
                where.setdefault(kind, {})[variable] = value
            else:
                where[name] = value
        self.close()
        sys.exit(f'the sessions did not start ({" ".join(command)})')

    def session(self, name):
        return self.told[name]

    def close(self):
        """Ends every session: bench/session.sh ends them once its input closes."""
        if self.process.stdin:
            self.process.stdin.close()
            self.process.stdin = None
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
