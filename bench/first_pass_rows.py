#!/usr/bin/env python3
"""The model checker's first pass in the coarser zone graph, row by row.

    first_pass_rows.py VERIFY [--peer TCK_REACH] [--core CORE] [--timeout SECONDS]
                       [--runs RUNS] [--family NAME ...]

Each row verifies one property twice with bench/verify (pinned to one core
with --core, through taskset -c CORE): with the first pass (passes=1) and without it
(firstpass=0, the property's own search alone), RUNS times each in turns,
and prints the medians. The first pass's explored and stored states come
first, then those of the search that ran after it where it found something.
The `A[] not deadlock` rows also run the safety property of the same model
(its mutex row), the leads-to rows the peer's tck-liveness -a ndfs where
bench/liveness_rows.py can state the property for it. Both runs of a row
must give one verdict, and it must be the worked-out one where the family
has one. A run that does not finish within the timeout is shown as such and
not repeated.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import generate  # noqa: E402
import nta  # noqa: E402
import run_bench  # noqa: E402

# (family, sizes, property name or (name, text, verdict)).
ROWS = [
    ("fischer", (7, 8, 9, 10), "deadlock"),
    ("csmacd", (10, 11, 12), "deadlock"),
    ("fddi", (10, 11, 12, 13), "deadlock"),
    ("train-gate", (5,), "deadlock"),
    ("fischer", (7, 8), "leadsto"),
    ("csmacd", (7, 8), ("collision-leadsto", "Bus.Collision --> Bus.Loop", "T")),
    ("train-gate", (5,), "leadsto"),
    ("fddi", (10,), "leadsto"),
    ("fischer", (8,), ("eg-not-cs", "E[] not P1.cs", "T")),
    ("fischer", (8,), ("af-cs", "A<> P1.cs", "F")),
    ("csmacd", (10, 12), ("eg-start", "E[] S1.Start", "F")),
    ("csmacd", (10, 12), ("af-not-start", "A<> not S1.Start", "T")),
    ("still", (12, 20), "conjunction-af"),
    ("still", (12, 20), "disjunction-eg"),
]


def run(verify, core, path, text, extra, timeout):
    args = ([] if core is None else ["taskset", "-c", str(core)]) + [verify, path, text,
                                                                     "passes=1"] + extra
    done = run_bench.run_clean(args, timeout)
    if done is None:
        return None
    cells = [c.strip() for c in done.stdout.strip().split("|")[1:-1]]
    if len(cells) != 12:
        return {"verdict": "error: " + (done.stderr.strip() or done.stdout.strip())}
    keys = ("family", "n", "name", "options", "verdict", "explored", "stored", "seconds",
            "rss", "bytes", "store bytes", "first")
    return dict(zip(keys, cells))


def measured(verify, core, path, text, extra, timeout, runs):
    rows = []
    for _ in range(runs):
        row = run(verify, core, path, text, extra, timeout)
        if row is None or "seconds" not in row:
            return row
        rows.append(row)
    best = dict(rows[0])
    best["seconds"] = f"{statistics.median(float(r['seconds']) for r in rows):.2f}"
    return best


def passes(row):
    """(first pass, after it) as explored / stored texts."""
    first = row["first"]
    if first in ("-", "decided", "found"):
        return ({"-": "none", "decided": "decided", "found": "found"}[first],
                "-" if first != "found" else f"{row['explored']} / {row['stored']}")
    counts, _, found = first.partition(",")
    explored, stored = (int(c) for c in counts.split("/"))
    if not found:
        return (f"{explored} / {stored}", "-")
    return (f"{explored} / {stored}", f"{int(row['explored']) - explored} / {row['stored']}")


HEADER = ("| family | N | property | verdict | first pass explored / stored "
          "| then explored / stored | s | s without | without / with | safety explored "
          "| safety s | peer stored | peer s |")


def table(verify, peer, core, timeout, runs, families, emit):
    """Emits the rows; the number of verdicts that disagree."""
    emit(HEADER)
    emit("|" + "---|" * 13)
    bad = 0
    with tempfile.TemporaryDirectory() as folder:
        for family, sizes, chosen in ROWS:
            if families and family not in families:
                continue
            model, properties = generate.FAMILIES[family]
            for n in sizes:
                path = os.path.join(folder, f"{family}-{n}.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(model(n))
                if isinstance(chosen, tuple):
                    prop = nta.Property(chosen[0], chosen[1], chosen[2], "")
                else:
                    prop = next(p for p in properties(n) if p.name == chosen)
                with_pass = measured(verify, core, path, prop.text, [], timeout, runs)
                without = measured(verify, core, path, prop.text, ["firstpass=0"], timeout, runs)
                cells = [family, str(n), prop.text]
                if with_pass is None or "seconds" not in with_pass:
                    failed = with_pass["verdict"] if with_pass else "timeout"
                    emit("| " + " | ".join(cells + [failed]) + " |" * 10)
                    bad += with_pass is not None
                    continue
                verdict = with_pass["verdict"]
                if verdict != prop.verdict or (without and without.get("verdict") not in
                                               (None, verdict)):
                    verdict += " MISMATCH"
                    bad += 1
                first, then = passes(with_pass)
                cells += [verdict, first, then, with_pass["seconds"]]
                ours = max(float(with_pass["seconds"]), 0.005)
                if without is None:
                    cells += [f"> {timeout:.0f}", f"> {timeout / ours:.0f}"]
                else:
                    cells += [without["seconds"], f"{float(without['seconds']) / ours:.2f}"]
                safety = ["", ""]
                if chosen == "deadlock":
                    mutex = next(p for p in properties(n) if p.name == "mutex")
                    row = measured(verify, core, path, mutex.text, [], timeout, runs)
                    if row and "seconds" in row:
                        safety = [row["explored"], row["seconds"]]
                theirs = ["", ""]
                if peer and "-->" in prop.text and family in run_bench.PEER:
                    figures = run_bench.run_peer(peer, family, n, folder, timeout, prop)
                    if isinstance(figures, dict):
                        theirs = [str(figures["stored"]), f"{figures['seconds']:.2f}"]
                    elif figures:
                        theirs = [figures, ""]
                emit("| " + " | ".join(cells + safety + theirs) + " |")
    return bad


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("verify")
    parser.add_argument("--peer")
    parser.add_argument("--core", type=int)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--family", action="append")
    args = parser.parse_args(argv)
    bad = table(args.verify, args.peer, args.core, args.timeout, args.runs, args.family,
                lambda line: print(line, flush=True))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
