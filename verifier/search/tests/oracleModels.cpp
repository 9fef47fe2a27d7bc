/*
 * Builds the networks that the search and the reference explorer are both run on. Each function
 * fills a NetworkSpec from the top down: clocks, variables and channels first, then processes with
 * their locations, then edges that refer to all of these by the integer handles returned earlier.
 * The specs are plain descriptions; guards, ranges and invariants take effect when an explorer
 * interprets them. The state counts promised in the header depend on the exact constants used
 * here.
 */
#include "verifier/search/tests/oracleModels.h"

#include <string>

namespace models {

using fixture::ClockConstraint;
using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using Rel = ClockConstraint::Relation;

NetworkSpec resetLoop()
{
    NetworkSpec n;
    int x = n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    int l = p.location("l", false, false, {{x, NO_CLOCK, Rel::LessEqual, 3}});
    fixture::EdgeSpec& e = p.edge(l, l);
    // Together with the invariant this lets the loop fire for x in [2, 3]; after the reset, delay
    // gives [0, 3] again.
    e.clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 2}};
    e.resets = {{x}};
    return n;
}

NetworkSpec twoPhase()
{
    NetworkSpec n;
    int x = n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    int a = p.location("a");
    int b = p.location("b", false, false, {{x, NO_CLOCK, Rel::LessEqual, 2}});
    p.edge(a, b).clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 1}};
    fixture::EdgeSpec& back = p.edge(b, a);
    // Only the last instant that b's invariant allows satisfies this guard.
    back.clockGuard = {{x, NO_CLOCK, Rel::Equal, 2}};
    back.resets = {{x}};
    return n;
}

NetworkSpec counterAndHandshake()
{
    NetworkSpec n;
    // No guard or invariant reads this clock, so it is inactive everywhere and cannot split a
    // discrete state into several zones.
    n.clock("x");
    int k = n.intVariable("k", 0, 3);
    int c = n.channel("c");
    fixture::ProcessSpec& p = n.process("P");
    int l = p.location("l");
    fixture::EdgeSpec& up = p.edge(l, l);
    // Stops the loop at 3, the top of k's range, where the handshake's guard takes over.
    up.guard = fixture::var(k) < 3;
    up.assignments = {{k, fixture::var(k) + 1}};
    fixture::EdgeSpec& send = p.edge(l, l);
    send.guard = fixture::eq(fixture::var(k), 3);
    send.channel = c;
    send.send = true;
    fixture::ProcessSpec& q = n.process("Q");
    int wait = q.location("wait"), done = q.location("done");
    q.edge(wait, done).channel = c;
    return n;
}

NetworkSpec broadcast()
{
    NetworkSpec n;
    int x = n.clock("x");
    int k = n.intVariable("k", 0, 3);
    // The last flag makes b a broadcast channel. Its receiving edges must stay without clock
    // guards, which the reference explorer asserts.
    int b = n.channel("b", false, true);
    fixture::ProcessSpec& s = n.process("S");
    int s0 = s.location("s0", false, false, {{x, NO_CLOCK, Rel::LessEqual, 2}});
    int s1 = s.location("s1"), s2 = s.location("s2");
    fixture::EdgeSpec& first = s.edge(s0, s1);
    first.clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 1}};
    first.channel = b;
    first.send = true;
    first.resets = {{x}};
    fixture::EdgeSpec& second = s.edge(s1, s2);
    second.channel = b;
    second.send = true;
    fixture::ProcessSpec& r1 = n.process("R1");
    int r0 = r1.location("r0"), r1a = r1.location("r1"), r2 = r1.location("r2");
    fixture::EdgeSpec& raise = r1.edge(r0, r1a);
    raise.channel = b;
    raise.assignments = {{k, fixture::var(k) + 1}};
    r1.edge(r0, r2).channel = b;
    r1.edge(r1a, r0).channel = b;
    fixture::ProcessSpec& r2p = n.process("R2");
    int q0 = r2p.location("q0"), q1 = r2p.location("q1");
    fixture::EdgeSpec& once = r2p.edge(q0, q1);
    once.guard = fixture::eq(fixture::var(k), 1);
    once.channel = b;
    return n;
}

NetworkSpec committedAndUrgent()
{
    NetworkSpec n;
    int x = n.clock("x");
    int k = n.intVariable("k", 0, 3);
    fixture::ProcessSpec& p = n.process("P");
    int a = p.location("a"), c = p.location("c", true), d = p.location("d", false, true);
    p.edge(a, c).clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 1}};
    // This edge has no guard on k. At k = 3 the sum 4 leaves the range, the edge is refused, and P
    // stays in the committed c, which also holds Q back.
    p.edge(c, d).assignments = {{k, fixture::var(k) + 1}};
    p.edge(d, a).resets = {{x}};
    fixture::ProcessSpec& q = n.process("Q");
    int u = q.location("u"), v = q.location("v", true), w = q.location("w");
    q.edge(u, v).guard = fixture::var(k) < 2;
    q.edge(v, u);
    q.edge(u, w).clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 2}};
    return n;
}

NetworkSpec fischer(int processes, bool faulty, int32_t k)
{
    NetworkSpec n;
    // 0 means that no process has claimed, which is why the processes are numbered from 1.
    int id = n.intVariable("id", 0, processes);
    for (int i = 1; i <= processes; ++i) {
        int x = n.clock("x" + std::to_string(i));
        fixture::ProcessSpec& p = n.process("P" + std::to_string(i));
        // The order in which the four locations are added fixes their indices 0 to 3, which goals
        // and traces use.
        int a = p.location("A" + std::to_string(i));
        int req =
            p.location("req" + std::to_string(i), false, false, {{x, NO_CLOCK, Rel::LessEqual, k}});
        int wait = p.location("wait" + std::to_string(i));
        int cs = p.location("cs" + std::to_string(i));
        fixture::EdgeSpec& ask = p.edge(a, req);
        ask.guard = fixture::eq(fixture::var(id), 0);
        ask.resets = {{x}};
        fixture::EdgeSpec& claim = p.edge(req, wait);
        claim.clockGuard = {{x, NO_CLOCK, Rel::LessEqual, k}};
        claim.assignments = {{id, i}};
        claim.resets = {{x}};
        fixture::EdgeSpec& enter = p.edge(wait, cs);
        enter.guard = fixture::eq(fixture::var(id), i);
        // With k = 2, let P1 claim at the moment P2 enters req, so x1 = x2 = 0. Two units later x1
        // >= 2 lets P1 in while P2 may still claim at x2 = 2, and P2 follows after two more units.
        // With x1 > 2, P2 has already had to leave req.
        enter.clockGuard = {{x, NO_CLOCK, faulty ? Rel::GreaterEqual : Rel::Greater, k}};
        fixture::EdgeSpec& retry = p.edge(wait, req);
        retry.guard = fixture::eq(fixture::var(id), 0);
        retry.resets = {{x}};
        p.edge(cs, a).assignments = {{id, 0}};
    }
    return n;
}

} // namespace models
