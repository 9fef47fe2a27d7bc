#!/usr/bin/env python3
"""The format check on small trees that carry the project's .clang-format."""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_format  # noqa: E402

STYLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), '.clang-format')
FORMATTED = 'int f(int x)\n{\n    return x + 1;\n}\n'
BY_HAND = 'int f(int x) { return x+1; }\n'


def make_tree(root, files):
    shutil.copy(STYLE, os.path.join(root, '.clang-format'))
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def run(root):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = check_format.main(['check_format.py', root])
    return status, out.getvalue()


@unittest.skipUnless(check_format.find_clang_format(), 'clang-format not found')
class CheckFormatTest(unittest.TestCase):
    def test_trees_without_git(self):
        # (what, files, status, the file the report must name or None)
        cases = [
            ('formatted files', {'a/x.cpp': FORMATTED, 'a/x.h': '#pragma once\n'}, 0, None),
            ('a file formatted by hand', {'a/x.cpp': FORMATTED, 'b/y.h': BY_HAND}, 1, 'b/y.h:1:'),
            ('build trees and other suffixes are skipped',
             {'a/x.cpp': FORMATTED, 'build-clang/g.cpp': BY_HAND, 'out/CMakeCache.txt': '',
              'out/g.cpp': BY_HAND, 'a/grammar.y': BY_HAND}, 0, None),
        ]
        for what, files, status, named in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, files)
                got, report = run(root)
                self.assertEqual(got, status, report)
                if named:
                    self.assertIn(named, report)

    @unittest.skipUnless(shutil.which('git'), 'git not found')
    def test_only_tracked_files_in_a_checkout(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {'a/x.cpp': FORMATTED, 'a/scratch.cpp': BY_HAND})
            subprocess.run(['git', 'init', '-q', root], check=True)
            subprocess.run(['git', '-C', root, 'add', 'a/x.cpp'], check=True)
            self.assertEqual(run(root)[0], 0)
            subprocess.run(['git', '-C', root, 'add', 'a/scratch.cpp'], check=True)
            status, report = run(root)
            self.assertEqual(status, 1)
            self.assertIn('a/scratch.cpp:1:', report)


class MissingClangFormatTest(unittest.TestCase):
    def test_skips_with_a_message(self):
        saved = os.environ.get('CLANG_FORMAT')
        os.environ['CLANG_FORMAT'] = 'no-such-clang-format'
        try:
            with tempfile.TemporaryDirectory() as root:
                make_tree(root, {'a/x.cpp': BY_HAND})
                status, report = run(root)
        finally:
            if saved is None:
                del os.environ['CLANG_FORMAT']
            else:
                os.environ['CLANG_FORMAT'] = saved
        self.assertEqual(status, check_format.SKIPPED)
        self.assertIn('clang-format not found', report)


if __name__ == '__main__':
    unittest.main()
