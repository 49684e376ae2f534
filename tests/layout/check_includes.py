#!/usr/bin/env python3
"""The project's own #include graph, read from its sources: no cycle
between modules (a module is a .h with its .cpp), and every include keeps
to the layering (bench -> ui -> draw -> kit and sim, nothing pointing back
up). And the checks and the benchmarks never reach into each other: no file
of tests/ names a path in bench/, and none of bench/ one in tests/; what
both use lives in harness/.

Usage: check_includes.py SOURCE_DIR
Prints each fault and exits 1; exits 0 when there is none.
"""
import os
import re
import sys

SOURCES = ('.h', '.cpp')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The folders a window system's own files sit in; a shared file's include
# of such a name means that file in every window system's folder.
SYSTEMS = ('qt', 'win32', 'web', 'fake_kit')

# What each top-level folder may include besides itself.
MAY_INCLUDE = {
    'sim': set(),
    'kit': set(),
    'draw': {'kit', 'sim'},
    'ui': {'draw', 'kit', 'sim', 'res'},
    'res': set(),
    'harness': {'ui', 'draw', 'kit', 'sim', 'res'},
    'bench': {'harness', 'ui', 'draw', 'kit', 'sim', 'res'},
    'tests': {'harness', 'ui', 'draw', 'kit', 'sim', 'res'},
}


def sources(top):
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith('.') and d != 'build']
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), top)


def all_files(folder):
    for here, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith('.')]
        for name in files:
            path = os.path.join(here, name)
            if not name.endswith(('.png', '.xz', '.ico', '.bmp')):
                yield path


def system_of(path):
    parts = path.split(os.sep)
    return next((p for p in parts if p in SYSTEMS), None)


def module_of(path):
    return os.path.splitext(path)[0]


def resolve(top, by_name, path, name):
    """The files an include may mean: beside the includer first, else every
    file of that name, narrowed to the includer's window system if it has one."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
    if os.path.isfile(os.path.join(top, beside)):
        return [beside]
    found = by_name.get(os.path.basename(name), [])
    system = system_of(path)
    if system:
        own = [f for f in found if system_of(f) in (system, None)]
        mine = [f for f in own if system_of(f) == system]
        return mine or own
    return found


def cycles(graph):
    """Tarjan's strongly connected components of more than one module."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    top = os.path.abspath(sys.argv[1])
    files = sorted(sources(top))
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)

    faults = []
    graph = {}
    for f in files:
        with open(os.path.join(top, f), encoding='utf-8', errors='replace') as text:
            names = INCLUDE.findall(text.read())
        for name in names:
            for target in resolve(top, by_name, f, name):
                a, b = module_of(f), module_of(target)
                if a != b:
                    graph.setdefault(a, set()).add(b)
                src, dst = f.split(os.sep)[0], target.split(os.sep)[0]
                # The rules' tests compile the shared windows against a fake
                # window system of their own.
                stand_in = system_of(target) == 'fake_kit' and system_of(f) is None
                if src != dst and src in MAY_INCLUDE and dst not in MAY_INCLUDE[src] and not stand_in:
                    faults.append('%s includes %s: %s may not reach into %s/' % (f, target, src, dst))

    for component in cycles(graph):
        faults.append('include cycle: ' + ' <-> '.join(component))

    for folder, other in (('tests', 'bench'), ('bench', 'tests')):
        # A path in the source tree, not one in a build tree (build/bench,
        # ${PROJECT_BINARY_DIR}/bench), nor a word in a sentence.
        named = re.compile(r"""(?:(?:^|[\s"'(=:]|\$\w+/|\$\{\w*SOURCE_DIR\}/|\.\./)%s/|'\.\.',\s*'%s')"""
                           % (other, other))
        for f in all_files(os.path.join(top, folder)):
            if os.path.samefile(f, __file__):
                continue
            with open(f, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    # What a comment says of the other folder is no reference.
                    if line.lstrip().startswith(('#', '//', '*')):
                        continue
                    if named.search(line):
                        faults.append('%s:%d names %s/: %s' % (os.path.relpath(f, top), number, other,
                                                               line.strip()))

    for fault in faults:
        print(fault)
    print('%d files, %d modules with includes of their own: %s' % (
        len(files), len(graph), 'no fault' if not faults else '%d faults' % len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
