"""Fischer's mutual exclusion protocol for N processes, K = 10.

Each process announces itself (req, within K of seeing id == 0), writes its
number into id and waits; it enters cs when id still holds its number after
more than K. The faulty variant waits only K (x >= K): a process may write id
exactly K after the other one read it as 0 and entered wait, so both enter.
"""

from nta import Template, document, Property

K = 10


def model(n, faulty=False):
    p = Template("P", "const int pid", "clock x;")
    p.location("A", init=True)
    p.location("req", invariant=f"x <= {K}")
    p.location("wait")
    p.location("cs")
    p.edge("A", "req", guard="id == 0", assign="x = 0")
    p.edge("req", "wait", guard=f"x <= {K}", assign="x = 0, id = pid")
    p.edge("wait", "req", guard="id == 0", assign="x = 0")
    p.edge("wait", "cs", guard=f"x {'>=' if faulty else '>'} {K} && id == pid")
    p.edge("cs", "A", assign="id = 0")
    inst = " ".join(f"P{i} = P({i});" for i in range(1, n + 1))
    system = "system " + ", ".join(f"P{i}" for i in range(1, n + 1)) + ";"
    return document(f"int[0,{n}] id;", [p], inst, system)


def properties(n, faulty=False):
    both = " or ".join(f"(P{i}.cs and P{j}.cs)"
                       for i in range(1, n + 1) for j in range(i + 1, n + 1))
    return [
        # Correct: a process in wait with id == pid has x > K, so every other
        # process that could still write id read id == 0 more than K ago and
        # has left req (invariant x <= K): none can overwrite id any more.
        # Faulty: P1 and P2 read id == 0 at the same instant, P1 writes id at
        # once, P2 writes it K later while P1 enters cs at x == K; then P2
        # waits K and enters too.
        Property("mutex", f"A[] not ({both})", "F" if faulty else "T",
                 "two processes in cs" if faulty else "id guards cs"),
        # P1 alone: A -> req -> wait -> cs after K.
        Property("reach", "E<> P1.cs", "T", "P1 alone enters cs"),
        # id is 0 or names a process in wait or cs; one in wait gets to cs
        # after K, cs always leaves to A, and with id == 0 A and wait move.
        Property("deadlock", "A[] not deadlock", "T", "some process can always move"),
        # req has the invariant x <= K and its only edge has no other guard;
        # every zero-time cycle needs a cs visit, which needs time, so no
        # run stays in req for ever.
        Property("leadsto", "P1.req --> P1.wait", "T", "req is left within K"),
    ]
