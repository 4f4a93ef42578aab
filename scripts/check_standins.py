#!/usr/bin/env python3
"""Checks that the game's stand-ins stay honest.

1. A function defined in a *_pending.* file must not also be defined, under
   any parameter list, in another file of the game: such a pair means the real
   function has landed and the stand-in should have gone with it (or, worse,
   callers still reach the stand-in through an overload the compiler prefers).
   Functions are matched by their qualified name (namespace or class and
   name); static functions and those of unnamed namespaces are private to their
   file and are left out. tests/, bench/, fuzz/, tools/ and build folders are
   not the game and are not read.
2. A PENDING: comment says what will replace the stand-in in the game's own
   terms: it never cites a design document or a numbered section of one
   ("section 2.141", "the design document", "see 5.112").

Reads the definitions with Universal Ctags. Usage:
    check_standins.py [SOURCE_DIR]
Prints each fault and exits 1 when there is any, else exits 0 quietly.
"""
import collections
import os
import re
import subprocess
import sys

SKIPPED = ('tests', 'bench', 'fuzz', 'tools', '.git')
SOURCES = ('.cpp', '.cc', '.h', '.hpp')
# A citation of a design document's sections in a PENDING: comment.
# Section numbers are a subsystem number, a dot and three digits.
CITATION = re.compile(r'\b\d{1,2}\.\d{3}\b|\b[Ss]ections? \d|\b[Dd]esign (document|doc)s?\b')


def game_sources(root):
    files = []
    for folder, subfolders, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            subfolders[:] = [s for s in subfolders if s not in SKIPPED and not s.startswith('build')]
            rel = ''
        else:
            rel += '/'
        subfolders.sort()
        files += [rel + n for n in sorted(names) if n.endswith(SOURCES)]
    return files


def ctags_command():
    for name in ('ctags-universal', 'universal-ctags', 'ctags'):
        try:
            version = subprocess.run([name, '--version'], capture_output=True, text=True).stdout
        except OSError:
            continue
        if 'Universal Ctags' in version:
            return name
    sys.exit('check_standins: Universal Ctags is needed (Debian package universal-ctags; scripts/setup.sh installs it)')


def definitions(root, files):
    """(qualified name, file, line) of every function shared between files."""
    ctags = ctags_command()
    found = []
    # In slices, so the command line stays short on any tree.
    for start in range(0, len(files), 500):
        result = subprocess.run(
            [ctags, '-x', '--c++-kinds=f', '--language-force=C++', '--fields=+fZ',
             '--_xformat=%N\t%F\t%n\t%{file}\t%{scope}'] + files[start:start + 500],
            cwd=root, capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit('check_standins: ctags failed: ' + result.stderr.strip())
        for line in result.stdout.splitlines():
            parts = line.split('\t')
            if len(parts) != 5:
                continue
            name, path, lineno, filescope, scope = parts
            if filescope == 'file' or '__anon' in scope:
                continue
            found.append((scope + '::' + name if scope else name, path, lineno))
    return found


def stale_standins(root, files):
    pending, real = collections.defaultdict(list), collections.defaultdict(list)
    for name, path, lineno in definitions(root, files):
        (pending if '_pending.' in os.path.basename(path) else real)[name].append(f'{path}:{lineno}')
    return [f'{n}: stand-in at {", ".join(pending[n])} beside the real one at {", ".join(real[n])}'
            for n in sorted(pending) if n in real]


def pending_citations(root, files):
    """PENDING: comments (with their continuation lines) that cite a document."""
    faults = []
    for path in files:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            lines = source.read().splitlines()
        for i, line in enumerate(lines):
            if 'PENDING:' not in line:
                continue
            text = line[line.index('PENDING:'):]
            j = i + 1
            while j < len(lines) and lines[j].strip().startswith('//') and 'PENDING:' not in lines[j]:
                text += ' ' + lines[j].strip()[2:]
                j += 1
            if CITATION.search(text):
                faults.append(f'{path}:{i + 1}: a PENDING: comment cites a document section: {line.strip()}')
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    files = game_sources(root)
    faults = stale_standins(root, files) + pending_citations(root, files)
    for fault in faults:
        print('stand-in check: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
