#!/usr/bin/env python3
"""Checks the observer that states a leads-to for the peer's liveness search.

Over random one-process automata without clocks, the observed model has a
reachable cycle through a labelled location exactly when some reachable p
location starts an infinite run that never reaches q, and it keeps every
original location and edge. Also the statements of the table's leads-to
properties in the peer's names.
"""

import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True

import generate  # noqa: E402
import liveness_rows  # noqa: E402


def parse(text):
    """(initial locations, labelled locations, edges, declared locations) of
    process P."""
    initial, labelled, edges, declared = set(), set(), set(), set()
    for line in text.splitlines():
        found = re.match(r"location:P:(\w+)\{(.*)\}", line)
        if found:
            declared.add(found.group(1))
            if re.search(r"(^|:)\s*initial\s*:", found.group(2)):
                initial.add(found.group(1))
            if liveness_rows.LABEL in found.group(2):
                labelled.add(found.group(1))
        found = re.match(r"edge:P:(\w+):(\w+):e", line)
        if found:
            edges.add((found.group(1), found.group(2)))
    return initial, labelled, edges, declared


def reachable(starts, edges, allowed=lambda v: True):
    seen, todo = set(starts), list(starts)
    while todo:
        u = todo.pop()
        for s, t in edges:
            if s == u and t not in seen and allowed(t):
                seen.add(t)
                todo.append(t)
    return seen


def on_cycle(v, edges, allowed=lambda v: True):
    after = reachable({t for s, t in edges if s == v and allowed(t)}, edges, allowed)
    return v in after


def violated(initial, edges, p, q):
    """Some reachable p location starts an infinite run that avoids q."""
    out_of_q = lambda v: v not in q  # noqa: E731
    for start in reachable(initial, edges) & p:
        kept = reachable({start}, edges, out_of_q)
        if any(on_cycle(v, edges, out_of_q) for v in kept):
            return True
    return False


def random_cases(count):
    rng = random.Random(57)
    for _ in range(count):
        names = [f"l{k}" for k in range(rng.randint(2, 6))]
        edges = {(rng.choice(names), rng.choice(names)) for _ in range(rng.randint(1, 10))}
        q = set(rng.sample(names, rng.randint(0, len(names) - 1)))
        p = set(rng.sample([v for v in names if v not in q], 1))
        initial = {rng.choice(names)}
        lines = ["system:s", "event:e", "process:P", "clock:1:x"]
        for v in names:
            attrs = ["initial:"] if v in initial else []
            attrs.append("invariant:x<=3")
            lines.append(f"location:P:{v}{{{' : '.join(attrs)}}}\t")
        for s, t in sorted(edges):
            lines.append(f"edge:P:{s}:{t}:e{{provided:x>=1 : do:x=0}}")
        yield names, initial, edges, p, q, "\n".join(lines) + "\n"


def main():
    failures = 0
    for names, initial, edges, p, q, text in random_cases(400):
        observed = liveness_rows.observe(text, "P", p, q)
        got_initial, copies, got_edges, declared = parse(observed)
        if not set(text.splitlines()) <= set(observed.splitlines()):
            failures += 1
            print("an original declaration lost:\n" + observed)
            continue
        if not {v for edge in got_edges for v in edge} <= declared:
            failures += 1
            print("an edge to an undeclared location:\n" + observed)
            continue
        cycle = any(on_cycle(v, got_edges) for v in reachable(got_initial, got_edges) & copies)
        if cycle != violated(initial, edges, p, q):
            failures += 1
            print(f"p {sorted(p)} q {sorted(q)}: cycle {cycle}, expected "
                  f"{violated(initial, edges, p, q)}\n{observed}")
        if any("invariant:x<=3" not in line for line in observed.splitlines()
               if line.startswith("location:") and liveness_rows.LABEL in line):
            failures += 1
            print("a copy without its invariant:\n" + observed)

    expected = {
        "fischer": ("P1", {"req"}, {"wait"}),
        "csmacd": ("Station1", {"Start"}, {"Wait", "Retry"}),
        "fddi": ("P1", {"q0"}, {"q4"}),
        "train-gate": ("Train1", {"Appr"}, {"Cross", "Stop"}),
    }
    for family, statement in expected.items():
        prop = next(p for p in generate.FAMILIES[family][1](4) if p.name == "leadsto")
        got = liveness_rows.statement(family, prop.text)
        if got != statement:
            failures += 1
            print(f"{family}: {prop.text} stated as {got}")
    for family, text in (("fischer", "P1.req --> P2.wait"), ("fischer", "P1.req --> id == 0"),
                         ("fischer", "P1.req --> P1.req or P1.wait"), ("still", "a --> b")):
        if liveness_rows.statement(family, text) is not None:
            failures += 1
            print(f"{family}: {text} stated")
    print(f"{failures} failures" if failures else "all cases agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
