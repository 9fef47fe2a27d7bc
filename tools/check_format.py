#!/usr/bin/env python3
"""Checks that the C++ files follow .clang-format.

Usage: check_format.py SOURCE_ROOT

The files are the tracked ones (git ls-files) with a C++ suffix; where the
root is no git checkout, every C++ file under it, build trees excluded (a
folder named build* or holding a CMakeCache.txt). Runs
`clang-format --dry-run -Werror` over them, in parallel batches, and prints
clang-format's file:line:column for each difference; exits 1 if there is
any. clang-format is taken from $CLANG_FORMAT, else clang-format-14, else
clang-format; where none is found it says so and exits 77 (the test is
skipped).
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys

CPP_SUFFIXES = ('.h', '.hh', '.hpp', '.cpp', '.cc')
SKIPPED = 77
BATCH = 40


def find_clang_format():
    wanted = os.environ.get('CLANG_FORMAT')
    if wanted:
        return shutil.which(wanted)
    return shutil.which('clang-format-14') or shutil.which('clang-format')


def tracked_files(root):
    """The tracked C++ files, or None where root is no git checkout."""
    if not shutil.which('git'):
        return None
    result = subprocess.run(['git', '-C', root, 'ls-files', '-z'], capture_output=True)
    if result.returncode != 0:
        return None
    names = result.stdout.decode('utf-8').split('\0')
    return [n for n in names if n.endswith(CPP_SUFFIXES)]


def walked_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(('.', 'build'))
                         and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        found += [os.path.relpath(os.path.join(folder, f), root)
                  for f in sorted(files) if f.endswith(CPP_SUFFIXES)]
    return found


def check(clang_format, root, batch):
    return subprocess.run([clang_format, '--dry-run', '-Werror', *batch], cwd=root,
                          capture_output=True, text=True)


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    root = argv[1]
    clang_format = find_clang_format()
    if not clang_format:
        print('clang-format not found: format check skipped')
        return SKIPPED
    files = tracked_files(root)
    if files is None:
        files = walked_files(root)
    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    workers = len(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else 2
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(lambda b: check(clang_format, root, b), batches))
    failed = [r for r in results if r.returncode != 0]
    for r in failed:
        sys.stdout.write(r.stderr)
    if failed:
        print(f'{clang_format}: files differ from .clang-format; '
              f'`{os.path.basename(clang_format)} -i FILE` formats one')
        return 1
    print(f'{len(files)} files follow .clang-format')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
