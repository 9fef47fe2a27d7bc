"""FDDI token ring: N stations and the ring, TTRT = 50 N, SA = 20, TD = 0.

The ring hands the token to station 1, 2, ... in turn (TT[i]) and takes it
back (RT[i]) without delay. A station that gets the token late (trt >= TTRT)
sends its synchronous frames for SA and returns it; an early one sends SA of
synchronous frames, then asynchronous ones until TTRT + SA after its previous
token in that phase. Each station alternates between two phases, A and B,
each with its own clock for the asynchronous bound.
"""

from nta import Template, document, Property

SA = 20

HOLDING = ("q1", "q2", "q3", "q5", "q6", "q7")


def model(n):
    ttrt = 50 * n
    st = Template("Station", "const int i", "clock trt, xA, xB;")
    st.location("q0", init=True)
    st.location("q1", invariant=f"trt <= {SA}")
    st.location("q2", invariant=f"trt <= {SA}")
    st.location("q3", invariant=f"xA <= {ttrt + SA}")
    st.location("q4")
    st.location("q5", invariant=f"trt <= {SA}")
    st.location("q6", invariant=f"trt <= {SA}")
    st.location("q7", invariant=f"xB <= {ttrt + SA}")
    st.edge("q0", "q1", guard=f"trt >= {ttrt}", sync="TT[i]?", assign="trt = 0, xB = 0")
    st.edge("q0", "q2", guard=f"trt < {ttrt}", sync="TT[i]?", assign="trt = 0, xB = 0")
    st.edge("q1", "q4", guard=f"trt == {SA}", sync="RT[i]!")
    st.edge("q2", "q3", guard=f"trt == {SA}")
    st.edge("q3", "q4", sync="RT[i]!")
    st.edge("q4", "q5", guard=f"trt >= {ttrt}", sync="TT[i]?", assign="trt = 0, xA = 0")
    st.edge("q4", "q6", guard=f"trt < {ttrt}", sync="TT[i]?", assign="trt = 0, xA = 0")
    st.edge("q5", "q0", guard=f"trt == {SA}", sync="RT[i]!")
    st.edge("q6", "q7", guard=f"trt == {SA}")
    st.edge("q7", "q0", sync="RT[i]!")

    ring = Template("Ring", "", "clock t;")
    for k in range(1, n + 1):
        ring.location(f"q{k}", invariant="t <= 0", init=(k == 1))
        ring.location(f"r{k}")
    for k in range(1, n + 1):
        ring.edge(f"q{k}", f"r{k}", guard="t == 0", sync=f"TT[{k}]!")
        ring.edge(f"r{k}", f"q{k % n + 1}", sync=f"RT[{k}]?", assign="t = 0")

    decl = f"chan TT[{n + 1}], RT[{n + 1}];"
    inst = " ".join(f"S{i} = Station({i});" for i in range(1, n + 1))
    system = "system " + ", ".join(f"S{i}" for i in range(1, n + 1)) + ", Ring;"
    return document(decl, [st, ring], inst, system)


def holds(i):
    return "(" + " or ".join(f"S{i}.{q}" for q in HOLDING) + ")"


def properties(n):
    return [
        # Station i holds the token (between TT[i] and RT[i]) exactly while
        # the ring is in r[i], and the ring is in one location.
        Property("mutex", f"A[] not ({holds(1)} and {holds(2)})", "T",
                 "one token"),
        # At 0 the ring gives S1 the token early (trt == 0 < TTRT); at SA it
        # moves to asynchronous sending.
        Property("reach", "E<> S1.q3", "T", "S1 sends asynchronously"),
        # The ring in q[k] finds station k outside its holding locations, so
        # TT[k] is enabled at t == 0; a holding station returns the token by
        # trt == SA or, from q3 (q7), before xA (xB) passes TTRT + SA, which
        # it cannot have passed on entry: xA was reset at the previous token,
        # fewer than TTRT before (the token was early), so xA < TTRT + SA.
        Property("deadlock", "A[] not deadlock", "T", "the token always moves"),
        # S1 waits in q0 for the token, which comes round within a bounded
        # time (every holder returns it, the ring forwards at once), and every
        # holding phase lasts at least SA, so no zero-time cycle either.
        Property("leadsto", "S1.q0 --> S1.q4", "T", "S1 gets the token in phase A"),
    ]
