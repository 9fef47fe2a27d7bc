#!/usr/bin/env python3
"""The model checker's first pass in the coarser zone graph, row by row.

    first_pass_rows.py VERIFY [--peer TCK_REACH] [--core CORE] [--timeout SECONDS]
                       [--runs RUNS] [--family NAME ...] [--property NAME ...]

Each row verifies one property twice with bench/verify (pinned to one core
with --core, through taskset -c CORE): with the first pass (passes=1) and without it
(firstpass=0, the property's own search alone), RUNS times each in turns,
and prints the medians. The first pass's explored and stored states come
first, then those of the search that ran after it where it found something.
The deadlock rows (`A[] not deadlock`, and `E<> deadlock` on the parallel
family) also run the safety search of the same model (its mutex row, or
`E<> false` where it has none) and show their time over its time; the
leads-to rows run the peer's tck-liveness -a ndfs where
bench/liveness_rows.py can state the property for it. Both runs of a row
must give one verdict, and it must be the worked-out one where the family
has one. A run that does not finish within the timeout (or the row's own
shorter limit) is shown as `> SECONDS` and not repeated; a row whose first
pass run is cut shows `timeout` for its verdict. --family and --property
(a name of the family's properties, or of ROWS) pick rows.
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

# (family, sizes, property name or (name, text, verdict)[, seconds]): with
# seconds, each run of the row stops after that long (else after the
# table's timeout); the `A[] not deadlock` rows also run the family's
# safety search (SAFETY).
ROWS = [
    ("fischer", (7, 8, 9, 10, 11), "deadlock", 60),
    ("fischer-faulty", (6, 7), "deadlock", 30),
    ("csmacd", (10, 11, 12), "deadlock"),
    ("fddi", (8, 9, 10, 11, 12, 13, 14), "deadlock"),
    ("train-gate", (4, 5, 6), "deadlock"),
    # The max-bound search after the first pass found a deadlock takes
    # long here from N = 9 on.
    ("parallel", range(6, 13), "false"),
    ("parallel", range(6, 13), "reach-deadlock", 10),
    ("parallel", range(6, 13), "deadlock", 10),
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

# The safety search a deadlock row compares with: the family's mutual
# exclusion, or where it has none the search for nothing (E<> false), which
# explores everything.
SAFETY = {"parallel": "false"}
DEADLOCK = ("deadlock", "reach-deadlock")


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
    """(first pass, the search after it or without it) as explored / stored
    texts."""
    first = row["first"]
    # A pass whose states were not counted apart: decided or confirmed
    # alone answered, found alone handed over to the search counted.
    if first in ("-", "decided", "found", "confirmed"):
        return (first if first != "-" else "none",
                "-" if first in ("decided", "confirmed") else f"{row['explored']} / {row['stored']}")
    counts, _, found = first.partition(",")
    explored, stored = (int(c) for c in counts.split("/"))
    if not found:
        return (f"{explored} / {stored}", "-")
    return (f"{explored} / {stored}", f"{int(row['explored']) - explored} / {row['stored']}")


HEADER = ("| family | N | property | verdict | first pass explored / stored "
          "| then explored / stored | s | s without | without / with | safety explored "
          "| safety s | with / safety | peer stored | peer s |")


def seconds(row, limit):
    """The seconds of a run, or the bound it did not finish within."""
    return row["seconds"] if row and "seconds" in row else f"> {limit:.0f}"


def table(verify, peer, core, timeout, runs, families, emit, names=()):
    """Emits the rows (of those families and property names where given);
    the number of verdicts that disagree. A run cut at its time limit shows
    the limit, `> SECONDS`, and no figures."""
    emit(HEADER)
    emit("|" + "---|" * 14)
    bad = 0
    with tempfile.TemporaryDirectory() as folder:
        for family, sizes, chosen, *limited in ROWS:
            name = chosen[0] if isinstance(chosen, tuple) else chosen
            if (families and family not in families) or (names and name not in names):
                continue
            limit = min(limited + [timeout])
            model, properties = generate.FAMILIES[family]
            for n in sizes:
                path = os.path.join(folder, f"{family}-{n}.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(model(n))
                if isinstance(chosen, tuple):
                    prop = nta.Property(chosen[0], chosen[1], chosen[2], "")
                else:
                    prop = next(p for p in properties(n) if p.name == chosen)
                with_pass = measured(verify, core, path, prop.text, [], limit, runs)
                without = measured(verify, core, path, prop.text, ["firstpass=0"], limit, runs)
                cells = [family, str(n), prop.text]
                finished = [r for r in (with_pass, without) if r and "seconds" in r]
                failed = [r for r in (with_pass, without) if r and "seconds" not in r]
                if failed:
                    emit("| " + " | ".join(cells + [failed[0]["verdict"]]) + " |" * 10)
                    bad += 1
                    continue
                verdicts = {r["verdict"] for r in finished}
                verdict = with_pass["verdict"] if with_pass else "timeout"
                if verdicts - {prop.verdict}:
                    verdict += " MISMATCH " + "/".join(sorted(verdicts))
                    bad += 1
                first, then = passes(with_pass) if with_pass else ("", "")
                cells += [verdict, first, then, seconds(with_pass, limit),
                          seconds(without, limit)]
                if with_pass is None:
                    cells.append("")
                elif without is None:
                    cells.append(f"> {limit / max(float(with_pass['seconds']), 0.01):.0f}")
                else:
                    cells.append(ratio(float(without["seconds"]), float(with_pass["seconds"])))
                safety = ["", "", ""]
                if name in DEADLOCK:
                    wanted = SAFETY.get(family, "mutex")
                    text = next(p for p in properties(n) if p.name == wanted).text
                    row = measured(verify, core, path, text, [], limit, runs)
                    safety = [row["explored"] if row and "explored" in row else "",
                              seconds(row, limit), ""]
                    if row and "seconds" in row and with_pass:
                        safety[2] = ratio(float(with_pass["seconds"]), float(row["seconds"]))
                theirs = ["", ""]
                if peer and "-->" in prop.text and family in run_bench.PEER:
                    figures = run_bench.run_peer(peer, family, n, folder, limit, prop)
                    if isinstance(figures, dict):
                        theirs = [str(figures["stored"]), f"{figures['seconds']:.2f}"]
                    elif figures:
                        theirs = [figures, ""]
                emit("| " + " | ".join(cells + safety + theirs) + " |")
    return bad


def ratio(time, base):
    """One time over another, two decimals or two significant digits below
    0.1; times below 0.01 s, which the rows round to nothing, count as 0.01."""
    share = max(time, 0.01) / max(base, 0.01)
    return f"{share:.2f}" if share >= 0.1 else f"{share:.2g}"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("verify")
    parser.add_argument("--peer")
    parser.add_argument("--core", type=int)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--family", action="append")
    parser.add_argument("--property", action="append", default=[])
    args = parser.parse_args(argv)
    bad = table(args.verify, args.peer, args.core, args.timeout, args.runs, args.family,
                lambda line: print(line, flush=True), args.property)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
