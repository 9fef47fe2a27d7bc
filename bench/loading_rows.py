"""Rows that load one large model through the server protocol.

One session per row: "newXMLSystem2" with a model whose only declaration is
an array of N bounded integers and whose one edge writes its first element,
then "quit". The whole process is timed, so that the row shows what
reading, compiling, registering and activating N variables costs; loading
must grow linearly with N.
"""

import os

import protocol_rows

# Array sizes, one row each.
ROWS = (100_000, 1_000_000)


def model(n):
    """The model document with `int[0,1] a[n];` and one edge writing a[0]."""
    return (
        "<nta>\n"
        f"<declaration>int[0,1] a[{n}];</declaration>\n"
        "<template><name>P</name>\n"
        '<location id="a"><name>A</name></location>\n'
        '<init ref="a"/>\n'
        '<transition><source ref="a"/><target ref="a"/>'
        '<label kind="assignment">a[0] = 1</label></transition>\n'
        "</template>\n"
        "<system>system P;</system>\n"
        "</nta>\n"
    )


def session(n):
    return "\n".join(["newXMLSystem2", model(n).rstrip("\n"), ".", "quit"]) + "\n"


def run(server, n, folder, timeout):
    """Seconds, peak RSS in MB and whether the model was accepted, or None
    after timeout seconds."""
    served = protocol_rows.serve(server, session(n), os.path.join(folder, "loading.txt"),
                                 os.path.join(folder, "loading-replies.txt"), timeout)
    if served is None:
        return None
    seconds, peak, lines = served
    # The greeting, then a reply without records whose verdict line is 1.
    accepted = lines[:5] == ["ok", ".", "ok", ".", "1"]
    return seconds, peak, accepted
