/*
 * Builds a two-process example in which P and Q meet over a handshake, a broadcast and an urgent
 * channel. Shared entries come first because the edges need their indices, and P is completed
 * before Q is appended, which may invalidate the reference p.
 */
#include "verifier/model/tests/support/exampleNetworks.h"

namespace fixture {

NetworkSpec handshakeBroadcastUrgent()
{
    using Rel = ClockConstraint::Relation;
    NetworkSpec n;
    int x = n.clock("x"), y = n.clock("y");
    int k = n.intVariable("k", 0, 3, 1);
    n.intVariable("m", -2, 2);
    int c = n.channel("c"), b = n.channel("b", false, true), u = n.channel("u", true);

    ProcessSpec& p = n.process("P");
    int idle = p.location("idle", false, false, {{x, NO_CLOCK, Rel::LessEqual, 5}});
    int busy = p.location("busy", true);
    EdgeSpec& send = p.edge(idle, busy);
    // Keeps k + 1 within the maximum of 3. As k starts at 1 and changes only here, this edge can
    // fire twice.
    send.guard = var(k) < 3;
    send.clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 2}, {x, y, Rel::Less, 4}};
    send.channel = c;
    send.send = true;
    send.assignments = {{k, var(k) + 1}};
    send.resets = {{x}};
    EdgeSpec& shout = p.edge(busy, idle);
    shout.channel = b;
    shout.send = true;
    p.edge(idle, idle).channel = u;

    ProcessSpec& q = n.process("Q");
    int wait = q.location("wait");
    int got = q.location("got", false, true);
    q.edge(wait, got).channel = c;
    q.edge(got, wait).channel = b;
    EdgeSpec& urgentSend = q.edge(wait, wait);
    urgentSend.guard = var(k) > 0;
    urgentSend.channel = u;
    urgentSend.send = true;
    urgentSend.resets = {{y, 1}};
    // Not reset here, yet writtenClocks() now reports both x and y.
    urgentSend.alsoWritten = {x};
    return n;
}

} // namespace fixture
