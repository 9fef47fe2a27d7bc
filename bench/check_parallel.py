#!/usr/bin/env python3
"""Checks the generator of the "parallel" family: at N = 8 its document is
the one next to it (parallel-8.xml, the peer's example of that size) element
for element, and at other sizes it has the same shape over N processes.

    check_parallel.py
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import parallel  # noqa: E402


def shape(element):
    """Tag, attributes, text without surrounding blanks and children, all
    the way down: what two documents must share to be the same model."""
    return (element.tag, sorted(element.attrib.items()), (element.text or "").strip(),
            [shape(child) for child in element])


def differences(ours, theirs, path="nta"):
    """Where two shapes first differ, one line each."""
    if ours[:3] != theirs[:3]:
        return [f"{path}: {ours[:3]} != {theirs[:3]}"]
    if len(ours[3]) != len(theirs[3]):
        return [f"{path}: {len(ours[3])} children != {len(theirs[3])}"]
    found = []
    for k, (a, b) in enumerate(zip(ours[3], theirs[3])):
        found += differences(a, b, f"{path}/{a[0]}[{k}]")
    return found


def scaled_faults(n):
    """What is wrong with the document of size n, counted against n."""
    root = ET.fromstring(parallel.model(n))
    faults = []
    declaration = root.find("declaration").text
    clocks = re.findall(r"clock (c_x\d+);", declaration)
    counters = re.findall(r"int\[0,2\] (v_at_P\d+) = 0;", declaration)
    if clocks != [f"c_x{i}" for i in range(1, n + 1)]:
        faults.append(f"clocks {clocks}")
    if counters != [f"v_at_P{i}" for i in range(2, n + 1)]:
        faults.append(f"counters {counters}")
    templates = root.findall("template")
    if [t.find("name").text for t in templates] != [f"P_P{i}" for i in range(1, n + 1)]:
        faults.append("template names")
    guard = templates[0].findall("transition")[1].find("label[@kind='guard']").text
    read = sorted(set(re.findall(r"c_x\d+|v_at_P\d+", guard)))
    if read != sorted(clocks + counters):
        faults.append(f"P1's guard reads {read}")
    for t in templates[1:]:
        labels = [label.attrib["kind"] for e in t.findall("transition")
                  for label in e.findall("label")]
        if labels != ["assignment", "synchronisation", "assignment"]:
            faults.append(f"{t.find('name').text} labels {labels}")
    system = root.find("system").text
    if system != "system " + ", ".join(f"P_P{i}" for i in range(1, n + 1)) + ";":
        faults.append(f"system {system}")
    return faults


def main():
    failures = 0
    with open(os.path.join(HERE, "parallel-8.xml"), encoding="utf-8") as f:
        theirs = shape(ET.fromstring(f.read()))
    for line in differences(shape(ET.fromstring(parallel.model(8))), theirs):
        failures += 1
        print(f"FAIL N=8 differs from parallel-8.xml at {line}")
    for n in (2, 3, 8, 12, 20):
        for fault in scaled_faults(n):
            failures += 1
            print(f"FAIL N={n}: {fault}")
    print("parallel family as its example" if not failures else f"{failures} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
