#!/usr/bin/env python3
"""The folder include check on small trees of three folders, low < mid < top."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_folder_includes  # noqa: E402

FOLDERS = ['low', 'mid', 'top']

BASE_TREE = {
    'low/CMakeLists.txt': 'project_folder(low)\nadd_library(low_fixture STATIC f.cpp)\n',
    'low/x.h': '#pragma once\n',
    'low/tests/fixture.h': '#include "low/x.h"\n',
    'mid/CMakeLists.txt': ('# the parser\n'
                           'project_folder(midlib DEPS low ${XML2_FOR_TARGET}\n'
                           '               TEST_DEPS low_fixture)\n'),
    'mid/a.h': '#include "low/x.h"\n',
    # Its own header, a generated one, a system one.
    'mid/a.cpp': '#include "mid/a.h"\n#include "mid/grammar.hh"\n#include <vector>\n',
    'top/CMakeLists.txt': 'project_folder(toplib DEPS midlib pthread TEST_DEPS low_fixture)\n',
    'top/t.cpp': '#include "mid/a.h"\n',
    'top/tests/t_test.cpp': '#include "low/tests/fixture.h"\n',
}

# (what, files added to or replacing the base tree's, the problems expected)
CASES = [
    ('declared includes, own and generated files', {}, []),
    ('a folder not in DEPS', {'top/u.cpp': '#include "low/x.h"\n'},
     ['top/u.cpp:1: includes low/x.h: low is not in the DEPS of toplib']),
    ('tests may use TEST_DEPS', {'top/tests/v_test.cpp': '#include "low/x.h"\n'}, []),
    ('an include up the flow', {'low/y.cpp': '#include "low/x.h"\n  #  include "mid/a.h"\n'},
     ['low/y.cpp:2: includes mid/a.h: mid is above low']),
    ('a file deep in a sub-folder', {'top/inner/deep/w.h': '\n#include "low/x.h"\n'},
     ['top/inner/deep/w.h:2: includes low/x.h: low is not in the DEPS of toplib']),
    ('a path beside the including file',
     {'mid/tests/helper.h': '', 'mid/tests/b_test.cpp': '#include "helper.h"\n'}, []),
    ('a file generated for a folder below, not declared',
     {'top/g.cpp': '#include "low/grammar.hh"\n#include "location.hh"\n'},
     ['top/g.cpp:1: includes low/grammar.hh: low is not in the DEPS of toplib']),
    ('a path outside the folders', {'tools/x.h': '', 'mid/b.cpp': '#include "tools/x.h"\n'},
     ['mid/b.cpp:1: includes tools/x.h, which is in no layered folder']),
    ('DEPS that only the tests include',
     {'top/CMakeLists.txt': 'project_folder(toplib DEPS midlib low_fixture)\n'},
     ['top/CMakeLists.txt: DEPS of toplib name low, which its code does not include '
      '(only its tests do: TEST_DEPS)']),
    ('TEST_DEPS that the tests do not include',
     {'top/tests/t_test.cpp': '#include "mid/a.h"\n'},
     ['top/CMakeLists.txt: TEST_DEPS of toplib name low, which its tests do not include']),
    ('a library declared up the flow',
     {'low/CMakeLists.txt': 'project_folder(low DEPS toplib)\nadd_library(low_fixture STATIC f.cpp)\n'},
     ['low/CMakeLists.txt: low names a library of top, which is above low']),
]

# mid's parts bottom-up: its own files, then core/, then upper/.
LAYERED_MID = {
    'mid/CMakeLists.txt': 'project_folder(midlib LAYERS . core upper DEPS low TEST_DEPS low_fixture)\n',
    'mid/core/c.h': '#include "mid/a.h"\n',
    'mid/upper/u.cpp': '#include "mid/core/c.h"\n#include "mid/upper/u.h"\n#include "u.h"\n',
    'mid/upper/u.h': '#include "mid/a.h"\n',
}

# (what, files added to the layered tree, the problems expected)
LAYER_CASES = [
    ('includes down the parts, own part, beside', {}, []),
    ('a part including a later one',
     {'mid/core/d.cpp': '#include "mid/core/c.h"\n#include "mid/upper/u.h"\n'},
     ['mid/core/d.cpp:2: includes mid/upper/u.h: mid/upper is above mid/core']),
    ('the own files including a part', {'mid/b.cpp': '#include "mid/core/c.h"\n'},
     ['mid/b.cpp:1: includes mid/core/c.h: mid/core is above mid']),
    ('a part included from beside', {'mid/core/e.cpp': '#include "../upper/u.h"\n'},
     ['mid/core/e.cpp:1: includes mid/upper/u.h: mid/upper is above mid/core']),
    ('tests include every part',
     {'mid/tests/m_test.cpp': '#include "mid/upper/u.h"\n#include "low/x.h"\n'}, []),
    ('a sub-folder the order leaves out', {'mid/side/s.cpp': '#include "mid/a.h"\n'},
     ['mid/CMakeLists.txt: LAYERS do not name mid/side']),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


class CheckFolderIncludesTest(unittest.TestCase):
    def test_cases(self):
        for tree, cases in ((BASE_TREE, CASES), ({**BASE_TREE, **LAYERED_MID}, LAYER_CASES)):
            for what, files, expected in cases:
                with self.subTest(what), tempfile.TemporaryDirectory() as root:
                    make_tree(root, {**tree, **files})
                    self.assertEqual(check_folder_includes.check(root, FOLDERS), expected)

    def test_exit_status_and_report(self):
        for files, status in (({}, 0), ({'low/y.cpp': '#include "top/t.cpp"\n'}, 1)):
            with tempfile.TemporaryDirectory() as root:
                make_tree(root, {**BASE_TREE, **files})
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    self.assertEqual(check_folder_includes.main(['check', root] + FOLDERS), status)
                if status:
                    self.assertIn('low/y.cpp:1: includes top/t.cpp: top is above low', out.getvalue())


if __name__ == '__main__':
    unittest.main()
