#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/ from the
models and transcripts of the project: examples/, tests/e2e and the
benchmark generators of bench/ (N = 2 and 3). Existing files are replaced,
files of other origins (minimised fault inputs) are kept.

    seed_corpora.py
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
sys.dont_write_bytecode = True

import generate  # noqa: E402

CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def models():
    """(name, document) of every model the project holds or generates."""
    found = []
    for folder in ("examples", os.path.join("tests", "e2e", "models")):
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(".xml"):
                with open(os.path.join(ROOT, folder, name), encoding="utf-8") as f:
                    found.append((name[:-4], f.read()))
    for family, (model, _) in generate.FAMILIES.items():
        for n in (2, 3):
            found.append((f"{family}_{n}", model(n)))
    return found


def unescape(text):
    return (text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"')
            .replace("&apos;", "'").replace("&amp;", "&"))


def transcript_input(path):
    """The client's side of a transcript: its ">" lines, files included."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(">@ "):
                with open(os.path.join(os.path.dirname(path), line[3:]), encoding="utf-8") as g:
                    out.append(g.read())
            elif line.startswith("> ") or line == ">":
                out.append(line[2:] + "\n")
    return "".join(out)


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed_" + name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# States for the fixed model of the state-text target: two processes of
# three locations, clocks t(0), x, y and one z per process, i, a[2] and m.
STATES = {
    "initial": "0\n0\n.\n.\n0\n0\n0\n0\n.\n",
    "zone": "1\n2\n.\n1\n0\n10\n0\n1\n1\n2\n3\n-7\n.\n-1\n2\n-3\n1\n.\n",
    "bad_location": "9\n0\n.\n.\n.\n",
    "bad_clock": "0\n0\n.\n7\n0\n1\n.\n.\n",
    "empty_zone": "0\n0\n.\n1\n0\n1\n0\n1\n1\n.\n0\n0\n0\n0\n.\n",
}


# Properties of the fixed model of the property target, each after its
# option byte (0: compact store, breadth first, no reduction, no trace).
PROPERTIES = {
    "reach": b"\x00E<> P1.C",
    "invariant": b"\x01A[] not (P1.C and P2.C)",
    "deadlock": b"\x10A[] not deadlock",
    "clocks": b"\x45E<> P1.B and x - y >= 2 and m > 1",
    "dbm_dfs_trace": b"\x84E<> i == 2 and a[1] == 2",
    "hull": b"\x03E<> P2.C",
    "bitstate": b"\x02A[] i <= 3",
    "two_lines": b"\x00E<> P1.B\nA[] P1.A",
    "leadsto": b"\x00P1.B --> P1.A",
    "syntax_error": b"\x00E<> P1.",
}


def main():
    docs = models()
    for name, doc in docs:
        write("model_document", name + ".xml", doc)
        declarations = [unescape(d) for d in
                        re.findall(r"<declaration>(.*?)</declaration>", doc, re.S)]
        if declarations:
            text = "\n".join(declarations)
            write("declarations", name + "_new", b"\x01" + text.encode("utf-8"))
            write("declarations", name + "_old", b"\x00" + text.encode("utf-8"))
    for name, text in PROPERTIES.items():
        write("property", name, text)
    for name, state in STATES.items():
        write("state_text", name, state)
    folder = os.path.join(ROOT, "tests", "e2e", "transcripts")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".t"):
            write("command_stream", name[:-2], transcript_input(os.path.join(folder, name)))
    for name, doc in docs[-10:]:
        write("command_stream", "bench_" + name,
              f"newXMLSystem2\n{doc}.\ngetInitialState\nsyntaxCheck\n{doc}.\nquit\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
