#!/usr/bin/env python3
"""Writes one random network of timed automata twice: as our model document
and in the peer's format, for comparing stored counts beside the peer.

    random_network.py SEED OUTBASE      writes OUTBASE.xml and OUTBASE.tck

Three to five processes over one to three global clocks and one or two
clocks of their own, integers tok and v, clock guards, upper-bound
invariants, resets and tok tests and updates on internal edges only. Every
process has a location z that no edge enters, so that "E<> T0.z" (ours) and
`tck-reach -a covreach -s bfs -l T0_z` (the peer) explore everything.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import nta  # noqa: E402

INTS = (("tok", 0, 4, 0), ("v", 0, 2, 1))  # name, lowest, highest, initial


def network(seed):
    """(global clocks, processes); a process is (own clocks, invariant per
    location, edges); a constraint (clock, operator, constant); an edge
    (source, target, clock guard, tok test or None, resets, tok update or
    None)."""
    r = random.Random(seed)
    processes = []
    count = r.randint(3, 5)
    global_clocks = [f"g{i}" for i in range(r.randint(1, 3))]
    for p in range(count):
        locations = r.randint(2, 4)
        own = [f"x{p}", f"y{p}"][: r.randint(1, 2)]
        clocks = global_clocks + own

        def constraint(upper_only=False):
            clock = r.choice(clocks)
            constant = r.randint(1, 10)
            operators = ["<", "<="] if upper_only else ["<", "<=", ">", ">=", "=="]
            return (clock, r.choice(operators), constant)

        invariants = [[constraint(True)] if r.random() < 0.4 else [] for _ in range(locations)]
        edges = []
        for _ in range(r.randint(2 * locations, 3 * locations + 2)):
            source, target = r.randrange(locations), r.randrange(locations)
            guard = [constraint()] if r.random() < 0.5 else []
            test = ("tok", r.randint(0, 4)) if r.random() < 0.4 else None
            resets = r.sample(clocks, r.randint(0, min(2, len(clocks)))) if r.random() < 0.6 else []
            update = ("tok", r.randint(0, 4)) if r.random() < 0.4 else None
            edges.append((source, target, guard, test, resets, update))
        processes.append((own, invariants, edges))
    return global_clocks, processes


def peer_clock(p, clock):
    return f"P{p}_{clock}" if clock[0] in "xy" else clock


def ours(global_clocks, processes):
    declaration = "clock " + ", ".join(global_clocks) + ";\n"
    declaration += "".join(f"int[{lo},{hi}] {name} = {init};\n" for name, lo, hi, init in INTS)
    templates = []
    for p, (own, invariants, edges) in enumerate(processes):
        template = nta.Template(f"T{p}", declaration=f"clock {', '.join(own)};")
        for l, invariant in enumerate(invariants):
            template.location(f"l{l}", " && ".join(f"{c} {op} {k}" for c, op, k in invariant),
                              init=l == 0)
        template.location("z")
        for source, target, guard, test, resets, update in edges:
            tests = [f"{c} {op} {k}" for c, op, k in guard] + ([f"{test[0]} == {test[1]}"] if test else [])
            writes = [f"{c} = 0" for c in resets] + ([f"{update[0]} = {update[1]}"] if update else [])
            template.edge(f"l{source}", f"l{target}", guard=" && ".join(tests),
                          assign=", ".join(writes))
        templates.append(template)
    names = ", ".join(f"T{p}" for p in range(len(processes)))
    return nta.document(declaration, templates, "", f"system {names};")


def peer(global_clocks, processes):
    out = ["system:net", "", "event:tau"]
    out += [f"clock:1:{c}" for c in global_clocks]
    out += [f"int:1:{lo}:{hi}:{init}:{name}" for name, lo, hi, init in INTS]
    for p, (own, invariants, edges) in enumerate(processes):
        name = f"T{p}"
        out.append(f"process:{name}")
        out += [f"clock:1:{peer_clock(p, c)}" for c in own]
        for l, invariant in enumerate(invariants):
            attributes = ["initial:"] if l == 0 else []
            if invariant:
                attributes.append("invariant:" + "&&".join(f"{peer_clock(p, c)}{op}{k}"
                                                           for c, op, k in invariant))
            attributes.append(f"labels:{name}_l{l}")
            out.append(f"location:{name}:l{l}{{{':'.join(attributes)}}}")
        out.append(f"location:{name}:z{{labels:{name}_z}}")
        for source, target, guard, test, resets, update in edges:
            tests = [f"{peer_clock(p, c)}{op}{k}" for c, op, k in guard]
            tests += [f"{test[0]}=={test[1]}"] if test else []
            writes = [f"{peer_clock(p, c)}=0" for c in resets]
            writes += [f"{update[0]}={update[1]}"] if update else []
            attributes = []
            if tests:
                attributes.append("provided:" + "&&".join(tests))
            if writes:
                attributes.append("do:" + ";".join(writes))
            out.append(f"edge:{name}:l{source}:l{target}:tau{{{':'.join(attributes)}}}")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3 or not argv[1].isdigit():
        sys.stderr.write(__doc__)
        return 2
    model = network(int(argv[1]))
    with open(argv[2] + ".xml", "w", encoding="utf-8") as f:
        f.write(ours(*model))
    with open(argv[2] + ".tck", "w", encoding="utf-8") as f:
        f.write(peer(*model))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
