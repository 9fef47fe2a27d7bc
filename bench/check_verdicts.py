#!/usr/bin/env python3
"""Verifies every property of every family at N = 2 and 3 (or the sizes
given) with the bench program and compares each verdict with the one worked
out for it, at reduction 0 and 1, breadth first and depth first, DBM and
compact stores.

    check_verdicts.py VERIFY [N ...]
"""

import os
import subprocess
import sys
import tempfile

import generate

SIZES = (2, 3)
SETTINGS = (
    {"reduction": 0},
    {"reduction": 1},
    {"reduction": 0, "order": 1},
    {"reduction": 1, "representation": 0},
)


def verdict(verify, path, prop, setting):
    args = [verify, path, prop.text] + [f"{k}={v}" for k, v in setting.items()]
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    cells = [c.strip() for c in done.stdout.strip().split("|")]
    return cells[5] if len(cells) > 5 else f"no row ({done.stderr.strip()})"


def main(argv):
    if len(argv) < 2 or not all(n.isdigit() and int(n) >= 2 for n in argv[2:]):
        sys.stderr.write(__doc__)
        return 2
    sizes = [int(n) for n in argv[2:]] or SIZES
    checked = failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for family, (model, properties) in generate.FAMILIES.items():
            for n in sizes:
                path = os.path.join(folder, f"{family}-{n}.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(model(n))
                for prop in properties(n):
                    for setting in SETTINGS:
                        got = verdict(argv[1], path, prop, setting)
                        checked += 1
                        if got != prop.verdict:
                            failures += 1
                            print(f"FAIL {family} N={n} {prop.name} {setting}: "
                                  f"{got}, expected {prop.verdict} ({prop.why})")
    print(f"{checked - failures} of {checked} verdicts as worked out")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
