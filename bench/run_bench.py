#!/usr/bin/env python3
"""Runs the benchmark table and writes bench/results.md.

    run_bench.py VERIFY [--peer TCK_REACH] [--timeout SECONDS] [--quick | --shortest]
                 [--family NAME ...] [--property NAME ...]

Each row verifies one property of one generated model with bench/verify;
a family stops growing N at its first row that does not finish in time.
The full explorations at the default options (what a client gets:
breadth first, representation 1, reduction 1) and at reduction 0 sit next
to the peer checker's run of the same size (tck-reach -a covreach -s bfs,
whose models come from its own generator scripts next to it; one run per
size, shown on both rows), so that stored states, time and memory compare
on the same machine in the same run; the leads-to rows sit next to the peer's
tck-liveness -a ndfs (beside tck-reach) over its model with an observer of the
property (bench/liveness_rows.py). The verdict of every row is compared with
the one worked out for it; a mismatch is marked and fails the run.
--family and --property run only the rows of the table with those families
and properties (each may be given more than once) and print them without
writing bench/results.md or the tables after it.
A second table puts shortest traces depth first next to breadth first
(bench/shortest_rows.py); --shortest runs only that table and prints it
without writing bench/results.md.
"""

import argparse
import datetime
import os
import platform
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import first_pass_rows  # noqa: E402
import generate  # noqa: E402
import liveness_rows  # noqa: E402
import loading_rows  # noqa: E402
import protocol_rows  # noqa: E402
import shortest_rows  # noqa: E402

# (family, sizes, property, options): one row per size.
TABLE = [
    ("fischer", range(2, 11), "mutex", {}),
    ("fischer", (8, 9, 10), "mutex", {"reduction": 0}),
    ("fischer", (6, 8), "mutex", {"reduction": 0, "representation": 0}),
    ("fischer", (6, 8), "mutex", {"reduction": 0, "order": 1}),
    ("fischer", (4, 6), "deadlock", {"reduction": 0}),
    ("fischer-faulty", (4, 8), "mutex", {"reduction": 0}),
    ("csmacd", range(2, 13), "mutex", {}),
    ("csmacd", (10, 11, 12), "mutex", {"reduction": 0}),
    ("csmacd", (6, 8), "mutex", {"reduction": 0, "representation": 0}),
    ("csmacd", (6, 8), "mutex", {"reduction": 0, "order": 1}),
    ("csmacd", (4,), "deadlock", {"reduction": 0}),
    ("fddi", (2, 4, 6, 8, 10, 12, 15, 20, 30, 40, 50), "mutex", {}),
    ("fddi", (8, 10, 12), "mutex", {"reduction": 0}),
    ("fddi", (10,), "mutex", {"reduction": 0, "representation": 0}),
    ("fddi", (10, 20, 50), "mutex", {"reduction": 0, "order": 1}),
    ("fddi", (6,), "deadlock", {"reduction": 0}),
    ("train-gate", range(2, 8), "mutex", {}),
    ("train-gate", (4, 5, 6), "mutex", {"reduction": 0}),
    ("train-gate", (5,), "mutex", {"reduction": 0, "representation": 0}),
    ("train-gate", (5,), "mutex", {"reduction": 0, "order": 1}),
    ("train-gate", (4,), "deadlock", {"reduction": 0}),
    ("fischer", (4, 6, 7), "leadsto", {"reduction": 0}),
    ("csmacd", (4, 8), "leadsto", {"reduction": 0}),
    ("fddi", (4, 8, 12), "leadsto", {"reduction": 0}),
    ("train-gate", (3, 4, 5), "leadsto", {"reduction": 0}),
    ("still", (8, 10, 12, 20, 40), "conjunction-af", {}),
    ("still", (8, 10, 12, 20, 40), "disjunction-eg", {}),
    ("still", (8, 10, 12, 20, 40), "conjunction-leadsto", {}),
    ("mixed", (10, 15, 20), "mixed-reach", {}),
    # The first pass decides breadth and depth first; the random order has
    # none, and its own search meets every growth of the zones.
    ("growing-zones", (10,), "never-b", {"order": 0}),
    ("growing-zones", (10,), "never-b", {"order": 1}),
    ("growing-zones", (10,), "never-b", {"order": 1, "firstpass": 0}),
    ("growing-zones", (10, 20), "never-b", {"order": 2}),
]

# Options whose full explorations compare with the peer.
PEER_OPTIONS = ({}, {"reduction": 0})

QUICK_TABLE = [
    ("fischer", range(2, 7), "mutex", {}),
    ("csmacd", range(2, 6), "mutex", {}),
    ("fddi", (2, 4, 6), "mutex", {}),
    ("train-gate", range(2, 5), "mutex", {}),
]

# The peer's generator script and the labels of an unreachable target (none:
# nothing is searched, so everything is explored).
PEER = {
    "fischer": ("fischer.sh", lambda n: ["-l", ",".join(f"cs{i}" for i in (1, 2))]),
    "csmacd": ("csmacd.sh", lambda n: []),
    "fddi": ("fddi.sh", lambda n: []),
    "train-gate": ("train_gate.sh", lambda n: ["-l", "cross1,cross2"]),
}


def run_clean(args, timeout):
    """Runs args to its end, or None after timeout seconds. Through a shell
    that does not exec it: the peer reports its peak from getrusage, which
    for a program started straight from this process carries this
    process's peak resident set over the exec (bench/verify reads its own
    high-water mark, VmHWM)."""
    child = subprocess.Popen(["sh", "-c", '"$0" "$@"; :'] + args, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        out, err = child.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        return None
    return subprocess.CompletedProcess(args, child.returncode, out, err)


def run_ours(verify, path, prop, options, timeout):
    args = [verify, path, prop.text] + [f"{k}={v}" for k, v in options.items()]
    done = run_clean(args, timeout)
    if done is None:
        return None
    cells = [c.strip() for c in done.stdout.strip().split("|")[1:-1]]
    # With steps=1 the trace's number of steps comes last.
    if len(cells) != 11 + (options.get("steps") == 1):
        return {"verdict": "error: " + (done.stderr.strip() or done.stdout.strip())}
    keys = ("family", "n", "name", "options", "verdict", "explored", "stored", "seconds",
            "rss", "bytes", "store bytes", "steps")
    return dict(zip(keys, cells))


def run_peer(tck, family, n, folder, timeout, prop=None):
    """The peer's figures for the full exploration of family at size n, or
    with prop (a leads-to) its liveness search for a run that keeps the
    property's right side false after its left side (tck-liveness next to
    tck); a string where there are none."""
    script, labels = PEER[family]
    examples = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(tck))), "examples")
    path = os.path.join(folder, f"peer-{family}-{n}.txt")
    model = subprocess.run(["bash", os.path.join(examples, script), str(n)], stdout=subprocess.PIPE,
                           text=True, check=True).stdout
    if prop is None:
        command = [tck, "-a", "covreach", "-s", "bfs"] + labels(n)
    else:
        stated = liveness_rows.statement(family, prop.text)
        model = liveness_rows.observe(model, *stated) if stated else None
        if model is None:
            return ""
        command = [os.path.join(os.path.dirname(tck), "tck-liveness"), "-a", "ndfs",
                   "-l", liveness_rows.LABEL]
    with open(path, "w") as f:
        f.write(model)
    done = run_clean(command + [path], timeout)
    if done is None:
        return "timeout"
    stats = dict(re.findall(r"^(\w+) (\S+)$", done.stdout, re.M))
    if "STORED_STATES" not in stats:
        return "no figures"
    # A run that keeps the right side false for ever is a cycle there.
    if prop is not None and stats.get("CYCLE") != ("true" if prop.verdict == "F" else "false"):
        return "CYCLE " + stats.get("CYCLE", "?")
    return {"stored": int(stats["STORED_STATES"]),
            "seconds": float(stats["RUNNING_TIME_SECONDS"]),
            "rss": int(stats["MEMORY_MAX_RSS"]) / 1024.0}


def ratio(x):
    """One decimal, or two significant digits below 1 (where one decimal
    would round a leads-to's 0.02 to nothing)."""
    return f"{x:.1f}" if x >= 1 else f"{x:.2g}"


def describe(options):
    names = {"reduction": "red", "representation": "repr", "order": "order"}
    full = {"reduction": 1, "representation": 1, "order": 0}
    full.update(options)
    text = ", ".join(f"{names[k]} {full[k]}" for k in ("order", "representation", "reduction"))
    return text + (", no first pass" if options.get("firstpass") == 0 else "")


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            found = re.search(r"^model name\s*:\s*(.*)$", f.read(), re.M)
            if found:
                model = found.group(1)
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores, {platform.system()} {platform.release()}"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("verify")
    parser.add_argument("--peer", default="")
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("--server", default="")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--shortest", action="store_true")
    parser.add_argument("--family", action="append", default=[])
    parser.add_argument("--property", action="append", default=[])
    parser.add_argument("--output", default=os.path.join(HERE, "results.md"))
    args = parser.parse_args(argv[1:])
    chosen = bool(args.family or args.property)
    peer = args.peer if args.peer and os.access(args.peer, os.X_OK) else ""

    lines = []
    mismatches = 0
    # The peer's figures per (family, N, property): one run serves every row
    # of that size.
    peer_runs = {}

    def emit(line):
        print(line, flush=True)
        lines.append(line)

    def shortest_table(folder):
        """The depth-first shortest-trace rows; the number of mismatches."""
        wrong = 0
        emit(shortest_rows.HEADER)
        emit("|" + "---|" * 11)
        for family, n, prop in shortest_rows.rows(generate):
            model, _ = generate.FAMILIES[family]
            path = os.path.join(folder, f"{family}-{n}.xml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(model(n))
            runs = [run_ours(args.verify, path, prop, {"order": order, "trace": 2, "steps": 1},
                             args.timeout) for order in (1, 0)]
            text, mismatch = shortest_rows.line(family, n, prop, *runs)
            wrong += mismatch
            emit(text)
        return wrong

    if args.shortest:
        with tempfile.TemporaryDirectory() as folder:
            wrong = shortest_table(folder)
        print(f"{wrong} mismatches" if wrong else "no mismatch")
        return 1 if wrong else 0

    emit("| family | N | property | options | verdict | expected | explored | stored "
         "| s | peak RSS MB | B/stored | store B/stored | peer stored | peer s | peer MB "
         "| peer s / ours | peer MB / ours |")
    emit("|" + "---|" * 17)
    with tempfile.TemporaryDirectory() as folder:
        for family, sizes, name, options in (QUICK_TABLE if args.quick else TABLE):
            if ((args.family and family not in args.family)
                    or (args.property and name not in args.property)):
                continue
            model, properties = generate.FAMILIES[family]
            for n in sizes:
                prop = next(p for p in properties(n) if p.name == name)
                path = os.path.join(folder, f"{family}-{n}.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(model(n))
                row = run_ours(args.verify, path, prop, options, args.timeout)
                if row is None:
                    emit(f"| {family} | {n} | {name} | {describe(options)} | timeout "
                         f"| {prop.verdict} |" + " |" * 11)
                    break
                mark = "" if row["verdict"] == prop.verdict else " MISMATCH"
                mismatches += bool(mark)
                cells = [family, str(n), name, describe(options), row["verdict"] + mark,
                         prop.verdict]
                if "stored" not in row:
                    emit("| " + " | ".join(cells) + " |" + " |" * 11)
                    continue
                cells += [row["explored"], row["stored"], row["seconds"], row["rss"],
                          row["bytes"], row["store bytes"]]
                compare = (peer and family in PEER and name in ("mutex", "leadsto")
                           and options in PEER_OPTIONS)
                theirs = None
                if compare:
                    if (family, n, name) not in peer_runs:
                        peer_runs[(family, n, name)] = run_peer(
                            peer, family, n, folder, args.timeout,
                            prop if name == "leadsto" else None)
                    theirs = peer_runs[(family, n, name)]
                if isinstance(theirs, str):
                    cells += [theirs, "", "", "", ""]
                elif theirs:
                    ours_s = max(float(row["seconds"]), 0.005)
                    cells += [str(theirs["stored"]), f"{theirs['seconds']:.2f}",
                              f"{theirs['rss']:.1f}", ratio(theirs["seconds"] / ours_s),
                              ratio(theirs["rss"] / float(row["rss"]))]
                else:
                    cells += ["", "", "", "", ""]
                emit("| " + " | ".join(cells) + " |")

        if chosen:
            print("no mismatch" if not mismatches else f"{mismatches} verdict mismatches")
            return 1 if mismatches else 0

        if not args.quick:
            emit("")
            emit("Shortest traces (trace 2) depth first (order 1) next to breadth first "
                 "(BF: order 0), every property up to N = 5; both must give the expected "
                 "verdict and traces of one length:")
            emit("")
            mismatches += shortest_table(folder)

        server = args.server or os.path.join(os.path.dirname(os.path.dirname(
            os.path.abspath(args.verify))), "server", "server")
        if not args.quick and os.access(server, os.X_OK):
            emit("")
            emit("Through the server protocol, each next to the row program's run of the "
                 "same row made right before it (whole processes, loading included):")
            emit("")
            emit("| family | N | property | options | verdict | row program s | protocol s "
                 "| row program MB | protocol MB |")
            emit("|" + "---|" * 9)
            for family, n, name, options in protocol_rows.ROWS:
                model, properties = generate.FAMILIES[family]
                prop = next(p for p in properties(n) if p.name == name)
                text = model(n)
                path = os.path.join(folder, f"{family}-{n}.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                started = time.monotonic()
                row = run_ours(args.verify, path, prop, options, args.timeout)
                whole = time.monotonic() - started
                served = protocol_rows.run_server(server, protocol_rows.session(text, prop, options),
                                                  folder, args.timeout)
                if row is None or served is None or "rss" not in row:
                    emit(f"| {family} | {n} | {name} | {describe(options)} | timeout |"
                         + " |" * 4)
                    continue
                seconds, peak, verdict = served
                mark = "" if verdict == row["verdict"] == prop.verdict else " MISMATCH"
                mismatches += bool(mark)
                emit(f"| {family} | {n} | {name} | {describe(options)} | {verdict}{mark} "
                     f"| {whole:.2f} | {seconds:.2f} | {row['rss']} | {peak:.1f} |")

            emit("")
            emit("Loading one array of N bounded integers through the server (\"newXMLSystem2\", "
                 "then \"quit\"; whole processes):")
            emit("")
            emit("| N | accepted | s | peak RSS MB | us per element |")
            emit("|" + "---|" * 5)
            for n in loading_rows.ROWS:
                loaded = loading_rows.run(server, n, folder, args.timeout)
                if loaded is None:
                    emit(f"| {n} | timeout |" + " |" * 3)
                    break
                seconds, peak, accepted = loaded
                mark = "" if accepted else " MISMATCH"
                mismatches += bool(mark)
                emit(f"| {n} | {'yes' if accepted else 'no'}{mark} | {seconds:.2f} | {peak:.1f} "
                     f"| {seconds * 1e6 / n:.2f} |")

        if not args.quick:
            emit("")
            emit("The model checker's first pass in the coarser zone graph, next to the "
                 "property's own search alone (bench/first_pass_rows.py, one run each); the "
                 "deadlock rows also next to the safety search of the same model (with / "
                 "safety: their time over its time). `> SECONDS`: cut at the row's limit:")
            emit("")
            mismatches += first_pass_rows.table(args.verify, peer, None, args.timeout, 1, None,
                                                emit)

    profile = os.path.join(HERE, "profile.md")
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("# Benchmark results\n\n")
        out.write(f"Written by `make bench` on {datetime.date.today()}: {machine()}. One run of "
                  "each row, ours and the peer's on the same machine one after the other; "
                  "absolute times vary between machines and runs, the ratios less.\n\n")
        out.write("Ours: `bench/verify` (Release tree), one core. explored: states taken from "
                  "the waiting list; stored: states in the passed list at the end (compare "
                  "with the peer's STORED_STATES at reduction 0; reduction 1, the default, does "
                  "not store committed states); peak RSS: the process's own high-water mark "
                  "(VmHWM); "
                  "B/stored: growth of the resident set during the search per stored "
                  "state (it includes the waiting list and every pool the search filled); "
                  "store B/stored: the bytes the search's stores hold by their own count "
                  "(pools as far as they were cut, hash tables, records, waiting list, "
                  "trace store) per stored state. "
                  "Peer, on the mutex rows: `tck-reach -a covreach -s bfs` over the models "
                  "of its own "
                  "generator scripts with the same constants, searching an unreachable "
                  "label or none, so that it explores everything. "
                  "On the leads-to rows (p --> q over locations of one process, reduction "
                  "0) the peer columns are `tck-liveness -a ndfs` over the same generator's "
                  "model with an observer of the property folded into that process: every "
                  "location the process can keep after entering p without reaching q gets a "
                  "copy, entered wherever the original enters p (initial where p is), left "
                  "by no edge into q, and carrying the one accepting label. A cycle through "
                  "a copy is a run that keeps not-q for ever after p: where the property "
                  "holds, the peer searches its whole graph (the model and the copies; peer "
                  "stored counts both) and finds no cycle; where it fails, both stop at their "
                  "first witness, so the times compare the answers, not whole graphs. The "
                  "peer's figures stand only where its answer (CYCLE) agrees with the "
                  "verdict. A run that ends (a dead end, a time lock) or delays for ever "
                  "keeps not-q for us but is no cycle for the peer, so a leads-to that "
                  "fails only through such runs cannot be stated for it: its peer stored "
                  "cell shows the peer's answer (CYCLE false) and no figures. Sides other "
                  "than locations of one process cannot be stated with its location "
                  "labels either: those rows leave the peer columns empty, as do the "
                  "families it has no generator for (still, mixed). A row that takes longer "
                  f"than {args.timeout:.0f} s is cut and ends its family.\n\n")
        out.write("\n".join(lines) + "\n")
        if os.path.exists(profile):
            with open(profile, encoding="utf-8") as f:
                out.write("\n" + f.read())
    print(f"written {args.output}" + (f"; {mismatches} verdict mismatches" if mismatches else ""))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
