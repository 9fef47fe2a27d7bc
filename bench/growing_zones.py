"""Growing zones: one cycle replaces the zone of the cycle before, N * 100,000 times.

P goes round A and C (x <= 5 in C), counting its rounds in v modulo 8 and
resetting x; Q's clock y is never reset, so y - x may grow by up to 5 a
round, and every round stores a zone that includes the one before it,
until y's largest constant (N * 100,000 + v, kept large by Q's loop)
stops it. 32 states stay stored, whatever N; the search explores about
0.4 (random depth first) to 0.8 (breadth or depth first) of a state per
unit of the bound. P.B is never reached.
"""

from nta import Template, document, Property


def model(n):
    p = Template("P", declaration="clock x;")
    p.location("A", init=True)
    p.location("B")
    p.location("C", invariant="x <= 5")
    p.edge("C", "A", assign="v = (v + 1) % 8, x = 0")
    p.edge("A", "C")
    q = Template("Q", declaration="clock x;")
    q.location("D", init=True)
    q.location("E")
    q.edge("D", "E")
    q.edge("E", "E", guard=f"x < {n * 100000} + v")
    return document("int[0,7] v;", [p, q], "", "system P, Q;")


def properties(n):
    return [
        # No edge enters B: the leads-to holds without a single p-state.
        Property("never-b", "P.B --> false", "T", "P never reaches B"),
    ]
