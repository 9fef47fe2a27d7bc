"""Shortest traces depth first next to breadth first.

Every property of every family up to N = 5, verified with trace=2
at order 1 (depth first) and at order 0 (breadth first). Both must give the
worked-out verdict and traces of the same number of steps.
"""

FAMILIES = ("fischer", "fischer-faulty", "csmacd", "fddi", "train-gate", "parallel", "still",
            "mixed")
SIZES = (2, 3, 4, 5)

HEADER = ("| family | N | property | verdict | expected | steps | BF steps | explored "
          "| BF explored | s | BF s |")


def rows(generate):
    """(family, N, property) of every row, properties as the generator
    lists them."""
    for family in FAMILIES:
        _, properties = generate.FAMILIES[family]
        for n in SIZES:
            for prop in properties(n):
                yield family, n, prop


def line(family, n, prop, depth, breadth):
    """The table row of the two runs (each a row of run_ours with its steps,
    or None after a timeout) and whether it is a mismatch."""
    cells = [family, str(n), prop.name]
    if depth is None or breadth is None:
        return "| " + " | ".join(cells + ["timeout", prop.verdict]) + " |" + " |" * 6, True
    for run in (depth, breadth):
        if "steps" not in run:
            return "| " + " | ".join(cells + [run["verdict"], prop.verdict]) + " |" + " |" * 6, True
    wrong = (depth["verdict"] != prop.verdict or breadth["verdict"] != prop.verdict
             or depth["steps"] != breadth["steps"])
    cells += [depth["verdict"] + (" MISMATCH" if wrong else ""), prop.verdict, depth["steps"],
              breadth["steps"], depth["explored"], breadth["explored"], depth["seconds"],
              breadth["seconds"]]
    return "| " + " | ".join(cells) + " |", wrong
