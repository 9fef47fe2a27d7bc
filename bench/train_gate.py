"""Train-gate: N trains and a gate controller with a queue of waiting trains.

A train approaching the bridge tells the gate (appr); it crosses between 10
and 20 later unless the gate stops it within 10. The gate keeps the trains
in a circular buffer (head, length): an approach on a busy bridge is stopped
at once (committed Transient), and when the bridge is free the gate lets the
front train go. A stopped train starts and crosses 7 to 15 after go and
leaves 3 to 5 after entering the bridge. Slots past the queue keep stale ids,
as dequeue only moves head.
"""

from nta import Template, document, Property


def model(n):
    decl = "\n".join([
        f"const int N = {n};",
        "typedef int[1,N] id_t;",
        "chan appr[N + 1], stop[N + 1], leave[N + 1], go[N + 1];",
        "id_t buffer[N] = {" + ", ".join("1" for _ in range(n)) + "};",
        "int[0,N - 1] head = 0;",
        "int[0,N] length = 0;",
        "void enqueue(id_t e) { buffer[(head + length) % N] = e; length++; }",
        "void dequeue() { head = (head + 1) % N; length--; }",
        "id_t front() { return buffer[head]; }",
        "id_t tail() { return buffer[(head + length - 1) % N]; }",
    ])
    gate = Template("Gate")
    gate.location("Free", init=True)
    gate.location("Occ")
    gate.location("Transient", committed=True)
    gate.edge("Free", "Occ", select="e : id_t", guard="length > 0 && front() == e", sync="go[e]!")
    gate.edge("Free", "Occ", select="e : id_t", guard="length == 0", sync="appr[e]?",
              assign="enqueue(e)")
    gate.edge("Occ", "Transient", select="e : id_t", sync="appr[e]?", assign="enqueue(e)")
    gate.edge("Occ", "Free", select="e : id_t", guard="length > 0 && front() == e",
              sync="leave[e]?", assign="dequeue()")
    gate.edge("Transient", "Occ", select="e : id_t", guard="length > 0 && tail() == e",
              sync="stop[e]!")

    train = Template("Train", "const id_t id", "clock x;")
    train.location("Safe", init=True)
    train.location("Appr", invariant="x <= 20")
    train.location("Stop")
    train.location("Start", invariant="x <= 15")
    train.location("Cross", invariant="x <= 5")
    train.edge("Safe", "Appr", sync="appr[id]!", assign="x = 0")
    train.edge("Appr", "Cross", guard="x >= 10", assign="x = 0")
    train.edge("Appr", "Stop", guard="x <= 10", sync="stop[id]?")
    train.edge("Stop", "Start", sync="go[id]?", assign="x = 0")
    train.edge("Start", "Cross", guard="x >= 7", assign="x = 0")
    train.edge("Cross", "Safe", guard="x >= 3", sync="leave[id]!")

    inst = " ".join(f"T{i} = Train({i});" for i in range(1, n + 1))
    system = "system Gate, " + ", ".join(f"T{i}" for i in range(1, n + 1)) + ";"
    return document(decl, [gate, train], inst, system)


def properties(n):
    pairs = " or ".join(f"(T{i}.Cross and T{k}.Cross)"
                        for i in range(1, n + 1) for k in range(i + 1, n + 1))
    return [
        # A train reaches Cross only as the front of the queue: from Appr
        # when it approached an empty queue, or from Start after go to the
        # front; the front leaves the queue only when it leaves the bridge,
        # and a later approach is stopped at once (Transient is committed,
        # before the newcomer can reach x >= 10).
        Property("mutex", f"A[] not ({pairs})", "T", "one train on the bridge"),
        # T1 approaches an empty queue and crosses at 10.
        Property("reach", "E<> T1.Cross", "T", "T1 crosses"),
        # Free with a queue can send go; Free without one has every train
        # in Safe, which can approach; Occ has its front train on its way
        # over the bridge (Appr, Start, Cross), which leaves.
        Property("deadlock", "A[] not deadlock", "T", "the front train always moves"),
        # Appr has x <= 20: an approach on an empty queue crosses at 10..20,
        # one on a busy bridge is stopped at once; no zero-time cycle exists
        # (every train's round takes time).
        Property("leadsto", "T1.Appr --> T1.Cross or T1.Stop", "T",
                 "an approaching train crosses or is stopped"),
    ]
