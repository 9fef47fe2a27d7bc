#!/usr/bin/env python3
"""Writes a benchmark model document or its properties.

    generate.py FAMILY N            the model document
    generate.py FAMILY N --props    one line per property: name, verdict, text

FAMILY is fischer, fischer-faulty, csmacd, fddi, train-gate, parallel,
growing-zones (N * 100,000 replacements of one zone by a larger one), or one
of the long-property families still and mixed (N counts the property's parts).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import csmacd  # noqa: E402
import fddi  # noqa: E402
import fischer  # noqa: E402
import growing_zones  # noqa: E402
import long_properties  # noqa: E402
import parallel  # noqa: E402
import train_gate  # noqa: E402

FAMILIES = {
    "fischer": (lambda n: fischer.model(n), lambda n: fischer.properties(n)),
    "fischer-faulty": (lambda n: fischer.model(n, faulty=True),
                       lambda n: fischer.properties(n, faulty=True)),
    "csmacd": (csmacd.model, csmacd.properties),
    "fddi": (fddi.model, fddi.properties),
    "train-gate": (train_gate.model, train_gate.properties),
    "growing-zones": (growing_zones.model, growing_zones.properties),
    "parallel": (parallel.model, parallel.properties),
    "still": (long_properties.still_model, long_properties.still_properties),
    "mixed": (long_properties.mixed_model, long_properties.mixed_properties),
}


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in FAMILIES or (len(argv) == 4 and argv[3] != "--props"):
        sys.stderr.write(__doc__)
        return 2
    n = int(argv[2])
    if n < 2:
        sys.stderr.write("N must be at least 2\n")
        return 2
    model, props = FAMILIES[argv[1]]
    if len(argv) == 4:
        for p in props(n):
            sys.stdout.write(f"{p.name} {p.verdict} {p.text}\n")
    else:
        sys.stdout.write(model(n))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
