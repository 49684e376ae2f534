"""What the benchmark measures, each written once for every subject: the CPU
processes and their threads use (from /proc), memory, the benchmark build's
tick reports and the tick rate, medians, and perf profiles."""

import os
import re
import statistics
import subprocess
import sys
import time

CLOCK = os.sysconf('SC_CLK_TCK')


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
    """User plus system time, in clock ticks."""
    return int(fields[11]) + int(fields[12])


def process_name(pid):
    return (read(f'/proc/{pid}/comm') or b'').decode(errors='replace').strip()


def process_tree(root):
    """root and every process below it."""
    children = {}
    for name in os.listdir('/proc'):
        if name.isdigit():
            fields = stat_fields(f'/proc/{name}/stat')
            if fields:
                children.setdefault(int(fields[1]), []).append(int(name))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def thread_ticks(pid):
    """{thread name: clock ticks} of a process; pools of like threads
    (ThreadPoolForeg1, 2, ...) count together."""
    threads = {}
    try:
        tids = os.listdir(f'/proc/{pid}/task')
    except OSError:
        return threads
    for tid in tids:
        fields = stat_fields(f'/proc/{pid}/task/{tid}/stat')
        name = read(f'/proc/{pid}/task/{tid}/comm')
        if fields and name:
            key = re.sub(r'[0-9]+$', '', name.decode(errors='replace').strip())
            threads[key] = threads.get(key, 0) + cpu_ticks(fields)
    return threads


def snapshot(pids, threads=False):
    """The CPU each process has used so far, and with threads each of its
    threads: (monotonic seconds, {pid: (ticks, {thread: ticks})}). The
    readings of one snapshot are microseconds apart."""
    taken = {}
    for pid in pids:
        fields = stat_fields(f'/proc/{pid}/stat')
        if fields:
            taken[pid] = (cpu_ticks(fields), thread_ticks(pid) if threads else {})
    return time.monotonic(), taken


def shares(before, after):
    """The CPU each process, and each (process, thread), used between two
    snapshots, in % of one core: ({pid: share}, {(pid, thread): share}).
    Processes missing from either are left out."""
    (t0, p0), (t1, p1) = before, after
    span = (t1 - t0) * CLOCK / 100
    by_process, by_thread = {}, {}
    for pid, (ticks, threads) in p1.items():
        if pid not in p0:
            continue
        by_process[pid] = (ticks - p0[pid][0]) / span
        for name, used in threads.items():
            used -= p0[pid][1].get(name, 0)
            if used > 0:
                by_thread[(pid, name)] = used / span
    return by_process, by_thread


def shares_over(pids, seconds):
    """Each process's CPU over the next seconds, in % of one core."""
    before = snapshot(pids)
    time.sleep(seconds)
    return shares(before, snapshot(pids))[0]


def memory(pid):
    """Peak resident set (VmHWM) and proportional set size (Pss) of a
    process, in MiB."""
    peak = pss = 0.0
    for line in (read(f'/proc/{pid}/status') or b'').decode().splitlines():
        if line.startswith('VmHWM:'):
            peak = int(line.split()[1]) / 1024
    for line in (read(f'/proc/{pid}/smaps_rollup') or b'').decode().splitlines():
        if line.startswith('Pss:'):
            pss = int(line.split()[1]) / 1024
    return peak, pss


def load():
    """The machine's load over the last minute."""
    return read('/proc/loadavg').split()[0].decode()


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def rate(count0, ms0, count1, ms1):
    """Ticks per second between two counts stamped by the clock that
    counted them."""
    return (count1 - count0) * 1000 / (ms1 - ms0) if ms1 > ms0 else 0.0


class TickLog:
    """What a desktop benchmark build prints every 250 ms: "ticks COUNT MS
    WORK", its ticks so far, the milliseconds since it started and the median
    microseconds of a tick's own work (stepping and drawing) in those 250 ms."""

    def __init__(self, path):
        self.path = path

    def reports(self):
        reports = []
        for line in (read(self.path) or b'').decode(errors='replace').splitlines():
            fields = line.split()
            if len(fields) >= 3 and fields[0] == 'ticks':
                reports.append((int(fields[1]), int(fields[2]), float(fields[3]) if len(fields) > 3 else None))
        return reports

    def last(self):
        """(count, ms) of the latest report, (0, 0) before the first."""
        reports = self.reports()
        return reports[-1][:2] if reports else (0, 0)

    def ticking(self):
        return self.last()[0] > 0

    def work(self, ms0, ms1):
        """The median of the reports' tick work stamped after ms0, up to ms1."""
        return median([work for _, ms, work in self.reports() if ms0 < ms <= ms1])


# ---------------------------------------------------------------------------
# perf

def perf_usable():
    return subprocess.run(['perf', 'record', '-q', '-e', 'cpu-clock', '-o', '/dev/null', '--', 'true'],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def profile(title, pids, seconds, folder, label):
    """One more round of a subject under perf record (CPU clock, 1 ms of CPU
    a sample, every process in pids), kept apart from the measured rounds;
    prints where the samples went, in % of one core: by process and thread,
    by process and library, by function. label(pid) names a process (its
    program, or its part of a browser); functions of libraries without
    symbols count together."""
    labels = {pid: label(pid) for pid in pids}
    data = os.path.join(folder, re.sub(r'\W+', '_', title) + '.perf')
    before = snapshot(pids)
    result = subprocess.run(['perf', 'record', '-q', '-e', 'cpu-clock', '-c', '1000000',
                             '-p', ','.join(map(str, pids)), '-o', data, '--', 'sleep', str(seconds)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    used = shares(before, snapshot(pids))[0]
    if result.returncode != 0 or not os.path.exists(data):
        print(f'perf record failed for {title}: {result.stdout}', file=sys.stderr)
        return
    proc = {}
    for pid, share in used.items():
        proc[labels[pid]] = proc.get(labels[pid], 0.0) + share
    print()
    print(f'Profile of one more {title} round of {seconds} s (1 ms of CPU a sample), % of one core;')
    print('/proc says ' + ', '.join(f'{who} {share:.1f}' for who, share in proc.items()) + ' over it')

    report = subprocess.run(['perf', 'report', '-i', data, '--stdio', '--no-children', '-n', '-t', ';',
                             '--sort', 'pid,comm,dso,sym'], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout
    by_thread, by_dso, by_sym = {}, {}, {}
    for line in report.splitlines():
        fields = [f.strip() for f in line.split(';')]
        if line.startswith('#') or len(fields) < 6 or not fields[1].isdigit():
            continue
        samples = int(fields[1])
        pid = fields[2].split(':')[0]
        who = labels.get(int(pid), '?') if pid.isdigit() else '?'
        comm, dso, sym = re.sub(r'[0-9]+$', '', fields[3]), fields[4], fields[5]
        if re.match(r'^\[.\] 0x', sym):
            sym = '(no symbols)'
        for table, key in ((by_thread, (who, comm)), (by_dso, (who, dso)), (by_sym, (who, dso, sym))):
            table[key] = table.get(key, 0) + samples
    per_core = seconds * 10  # samples that make 1 % of one core

    def top(title, table, count):
        print(f'  by {title}:')
        for key, samples in sorted(table.items(), key=lambda kv: -kv[1])[:count]:
            print('  %6.2f  %s' % (samples / per_core, '  '.join('%-16s' % k for k in key)))
    top('process and thread', by_thread, 12)
    top('process and library', by_dso, 12)
    top('function', by_sym, 25)
