"""CSMA/CD: N stations on one bus, L = 808 (frame time), S = 26 (propagation).

A station starts sending on an idle bus or within S of another start (it has
not heard that one yet); the second start turns the bus to Collision, and
within S the bus tells every station, one after another from a committed
location, through cd[j]. Stations that hear a busy bus or a collision retry
within 2S.
"""

from nta import Template, document, Property

L = 808
S = 26


def model(n):
    bus = Template("Bus", "", "clock y; int[1,%d] j = 1;" % (n + 1))
    bus.location("Idle", init=True)
    bus.location("Active")
    bus.location("Collision", invariant=f"y < {S}")
    bus.location("Loop", committed=True)
    bus.edge("Idle", "Active", sync="begin?", assign="y = 0")
    bus.edge("Active", "Collision", guard=f"y < {S}", sync="begin?", assign="y = 0")
    bus.edge("Active", "Active", guard=f"y >= {S}", sync="busy!")
    bus.edge("Active", "Idle", sync="end?", assign="y = 0")
    bus.edge("Collision", "Loop", guard=f"y < {S}", assign="j = 1")
    bus.edge("Loop", "Idle", guard=f"j == {n + 1} && y < {S}", assign="y = 0, j = 1")
    bus.edge("Loop", "Loop", guard=f"j <= {n}", sync="cd[j]!", assign="j = j + 1")

    st = Template("Station", "const int i", "clock x;")
    st.location("Wait", init=True)
    st.location("Start", invariant=f"x <= {L}")
    st.location("Retry", invariant=f"x < {2 * S}")
    st.edge("Wait", "Start", sync="begin!", assign="x = 0")
    st.edge("Wait", "Retry", sync="busy?", assign="x = 0")
    st.edge("Wait", "Wait", sync="cd[i]?", assign="x = 0")
    st.edge("Wait", "Retry", sync="cd[i]?", assign="x = 0")
    st.edge("Start", "Wait", guard=f"x == {L}", sync="end!", assign="x = 0")
    st.edge("Start", "Retry", guard=f"x < {S}", sync="cd[i]?", assign="x = 0")
    st.edge("Retry", "Start", guard=f"x < {2 * S}", sync="begin!", assign="x = 0")
    st.edge("Retry", "Retry", guard=f"x < {2 * S}", sync="busy?", assign="x = 0")
    st.edge("Retry", "Retry", guard=f"x < {2 * S}", sync="cd[i]?", assign="x = 0")

    decl = f"chan begin, busy, end; chan cd[{n + 1}];"
    inst = " ".join(f"S{i} = Station({i});" for i in range(1, n + 1))
    system = "system Bus, " + ", ".join(f"S{i}" for i in range(1, n + 1)) + ";"
    return document(decl, [bus, st], inst, system)


def properties(n):
    pairs = " or ".join(f"(S{i}.Start and S{k}.Start)"
                        for i in range(1, n + 1) for k in range(i + 1, n + 1))
    return [
        # The bus enters Active from Idle, where no station sends (Loop only
        # returns to Idle after every sender heard cd, end takes the one
        # sender back to Wait); a second begin in Active moves the bus to
        # Collision, and busy sends nobody to Start. So Active has exactly
        # one sender.
        Property("mutex", f"A[] not (Bus.Active and ({pairs}))", "T",
                 "one sender while the bus is active"),
        # S2 starts 1 after S1: both send, the bus is in Collision.
        Property("reach", "E<> Bus.Collision and S1.Start and S2.Start", "T",
                 "a collision"),
        # S1 starts at 0, S2 at 20, the bus leaves Collision for Loop at 30:
        # S1 has x == 30 >= S and cannot take cd[1], end needs the bus in
        # Active, and Loop is committed: nothing can move.
        Property("deadlock", "A[] not deadlock", "F",
                 "a late collision notice blocks the bus in Loop"),
        # That same dead end keeps S1 in Start for ever.
        Property("leadsto", "S1.Start --> S1.Wait or S1.Retry", "F",
                 "the dead end keeps S1 in Start"),
    ]
