"""Long properties on small models: the size of the property, not of the
state space, is what grows with N.

still: clocks x and y, one process P with one location A and no edge, so
time passes for ever. Its properties are built from N clock bounds y <= 1,
x <= 2, y >= 3, x >= 4, y <= 5, ... (the n-th on y for odd n, constant n,
the relation turning every second bound): from N = 3 on, y <= 1 and y >= 3
contradict each other, so the conjunction never holds and its negation, the
disjunction of the flipped bounds, always does; below, the conjunction
y <= 1 and x <= 2 holds at the start and the disjunction fails there.

mixed: clocks x0 and x1, processes P0_0 and P0_1 of one template that takes
L0 -> L1 at x0 >= 2 resetting x1 and then stops (L2 has no edge in). Its
property is the conjunction of N two-atom disjunctions that mix constants,
clock differences, locations and deadlock.
"""

from nta import Template, document, Property


def bounds(n):
    out = []
    for k in range(1, n + 1):
        clock = "y" if k % 2 else "x"
        relation = ">=" if ((k - 1) // 2) % 2 else "<="
        out.append((clock, relation, k))
    return out


def still_model(n):
    p = Template("P")
    p.location("A", init=True)
    return document("clock x, y;", [p], "", "system P;")


def still_properties(n):
    conjunction = " and ".join(f"{c} {r} {k}" for c, r, k in bounds(n))
    flipped = {"<=": ">", ">=": "<"}
    disjunction = " or ".join(f"{c} {flipped[r]} {k}" for c, r, k in bounds(n))
    contradictory = n >= 3
    return [
        # The conjunction never holds, and the run that only lets time pass
        # keeps its negation for ever; below N = 3 it holds at the start.
        Property("conjunction-af", f"A<> {conjunction}", "F" if contradictory else "T",
                 "y <= 1 and y >= 3" if contradictory else "holds at the start"),
        # The disjunction holds at every valuation, and time passes for
        # ever; below N = 3 it fails at the start.
        Property("disjunction-eg", f"E[] {disjunction}", "T" if contradictory else "F",
                 "holds everywhere" if contradictory else "fails at the start"),
        # P.A holds everywhere; once y > 1 the conjunction never holds again.
        Property("conjunction-leadsto", f"P.A --> {conjunction}", "F", "not after y > 1"),
    ]


def mixed_model(n):
    t = Template("T")
    t.location("L0", init=True)
    t.location("L1")
    t.location("L2")
    t.edge("L0", "L1", guard="x0 >= 2", assign="x1 = 0")
    return document("clock x0, x1;", [t], "P0_0 = T(); P0_1 = T();", "system P0_0, P0_1;")


def mixed_properties(n):
    kinds = [
        "(false or deadlock)",
        "(x0 - x1 < -10 or x1 - x0 == -2)",
        "(P0_1.L1 or 0)",
        "(x1 - x0 <= {c} or P0_0.L{l})",
        "(1 and x0 - x1 > -{c} or deadlock)",
    ]
    factors = [kinds[k % len(kinds)].format(c=k + 1, l=k % 3) for k in range(n)]
    return [
        # Both processes stopped in L1 is a deadlock (no edge, no
        # invariant); the second took its edge at x0 == 2, so x0 - x1 == 2
        # there, which meets every factor.
        Property("mixed-reach", "E<> " + " and ".join(factors), "T",
                 "both in L1 with x0 - x1 == 2"),
    ]
