#!/usr/bin/env python3
"""Sends every benchmark model to the server: "syntaxCheck" must list no
error or warning and accept it, "newXMLSystem2" must compile and keep it.

    check_models.py SERVER
"""

import subprocess
import sys

import generate

SIZES = (2, 3, 5, 12)


def request(server, command, document):
    text = f"{command}\n{document}.\nquit\n"
    done = subprocess.run([server], input=text, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        return f"exit status {done.returncode}: {done.stderr.strip()}"
    lines = done.stdout.split("\n")
    # The greeting, then ok, no records, "." and the accepting "1".
    if lines[:5] != ["ok", ".", "ok", ".", "1"]:
        return "reply:\n" + "\n".join(lines[:40])
    return None


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    failures = 0
    checked = 0
    for family, (model, _) in generate.FAMILIES.items():
        for n in SIZES:
            document = model(n)
            for command in ("syntaxCheck", "newXMLSystem2"):
                fault = request(argv[1], command, document)
                checked += 1
                if fault:
                    failures += 1
                    print(f"FAIL {family} N={n} {command}: {fault}")
    print(f"{checked - failures} of {checked} requests accepted the models")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
