"""Leads-to rows for the peer's liveness checker.

The peer (tck-liveness -a ndfs) looks for a reachable cycle through a state
carrying the accepting label. A leads-to p --> q over the locations of one
process fails on a run that enters p and then never reaches q. Labels alone
cannot say "never again" (a process that passes through p on an ordinary
cycle would be accepting), so the peer's model gets an observer folded into
that process: each location outside q has a copy, entered wherever the
original enters a p location, left by no edge that reaches q, and labelled.
A cycle through a copy is then a run that stays out of q for ever after p;
no such cycle means the peer searched its whole graph and found none. Runs
that end (a dead end, a time lock) or that delay for ever in one state are
no cycles there, so where the property fails only through those, the peer
answers otherwise and the row is not comparable.
"""

import re

LABEL = "leadsto_pending"
SUFFIX = "__lt"

# Our process names in the peer's models, by family.
PROCESSES = {
    "fischer": lambda i: f"P{i}",
    "csmacd": lambda i: f"Station{i}",
    "fddi": lambda i: f"P{i}",
    "train-gate": lambda i: f"Train{i}",
}
OURS = {"fischer": "P", "csmacd": "S", "fddi": "S", "train-gate": "T"}


def statement(family, text):
    """(process, p locations, q locations) in the peer's names for a
    leads-to whose two sides are disjunctions of locations of one process,
    or None where the property is not of that form."""
    if family not in PROCESSES or text.count("-->") != 1:
        return None
    sides = []
    for side in text.split("-->"):
        atoms = [a.strip() for a in side.split(" or ")]
        found = [re.fullmatch(OURS[family] + r"(\d+)\.(\w+)", a) for a in atoms]
        if not all(found):
            return None
        sides.append(found)
    indices = {m.group(1) for side in sides for m in side}
    if len(indices) != 1:
        return None
    p, q = ({m.group(2) for m in side} for side in sides)
    if p & q:
        return None
    return PROCESSES[family](int(indices.pop())), p, q


def attributes(text):
    """The key/value pairs of an attribute list without its braces."""
    parts = text.split(":")
    if parts == [""] or len(parts) % 2:
        return [] if parts == [""] else None
    return [(parts[k].strip(), parts[k + 1].strip()) for k in range(0, len(parts), 2)]


def braces(pairs):
    return "{" + " : ".join(f"{k}:{v}" for k, v in pairs) + "}"


def observe(model, process, p, q):
    """The peer's model text with the observer of "p and then never q" in
    process; None where a declaration of it is not understood."""
    declaration = re.compile(r"(location|edge):([^:{]+):([^{]*?)\s*(\{.*\})?\s*$")
    lines = model.splitlines()
    edges = []
    for line in lines:
        found = declaration.match(line)
        if found and found.group(1) == "edge" and found.group(2) == process:
            fields = found.group(3).split(":")
            if len(fields) != 3:
                return None
            edges.append(fields[:2])
    # The locations a run can keep after entering p without reaching q.
    kept = set(p)
    grown = True
    while grown:
        grown = False
        for source, target in edges:
            if source in kept and target not in q and target not in kept:
                kept.add(target)
                grown = True
    out = []
    for line in lines:
        out.append(line)
        found = declaration.match(line)
        if not found or found.group(2) != process:
            continue
        pairs = attributes((found.group(4) or "{}")[1:-1])
        if pairs is None:
            return None
        if found.group(1) == "location":
            name = found.group(3)
            if name not in kept:
                continue
            copied = [(k, v) for k, v in pairs
                      if k not in ("labels", "initial") or (k == "initial" and name in p)]
            out.append(f"location:{process}:{name}{SUFFIX}{braces(copied + [('labels', LABEL)])}")
        else:
            source, target, event = found.group(3).split(":")
            tail = braces(pairs)
            if target in p:
                out.append(f"edge:{process}:{source}:{target}{SUFFIX}:{event}{tail}")
            if source in kept and target in kept:
                out.append(f"edge:{process}:{source}{SUFFIX}:{target}{SUFFIX}:{event}{tail}")
    return "\n".join(out) + "\n"
