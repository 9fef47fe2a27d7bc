/*
 * Builds an example network of two processes through SystemFixture and checks what comes out: the
 * registries, the location table, the edges filed by source and target, and the System's answers
 * on chosen states. Each test makes its own fixture, which fills registries shared by the whole
 * process; the last test checks that they are empty once it is gone. States are wrapped in Held
 * and declared after the fixture, so they are released before it is destroyed.
 */
#include "verifier/model/tests/support/SystemFixture.h"

#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/exampleNetworks.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using fixture::SystemFixture;

// Network indices of handshakeBroadcastUrgent().
enum { P = 0, Q = 1 };
// Local indices, counted within a process: IDLE and BUSY belong to P, WAIT and GOT to Q. Equal
// numbers mean different locations, so they need P or Q beside them.
enum { IDLE = 0, BUSY = 1, WAIT = 0, GOT = 1 };
// Positions of the edges within their process, first those of P, then those of Q.
enum { SEND = 0, SHOUT = 1, RECEIVE_U = 2 };
enum { RECEIVE_C = 0, HEAR = 1, SEND_U = 2 };
enum { K = 0, M = 1 };

// Releases a state when the test is done with it.
struct Held
{
    // Takes over the caller's reference; the destructor gives it back, also when an ASSERT leaves
    // the test early.
    explicit Held(GlobalState* s) : s(s) { }
    ~Held() { s->release(); }
    GlobalState* operator->() const { return s; }
    GlobalState* s;
};

// Plain pointers, so that a list can be compared, order included, with edges fetched from the
// fixture. Ownership stays with the list passed in.
std::vector<const Edge*> asVector(const std::vector<base::Pointer<Edge>>& edges)
{
    std::vector<const Edge*> out;
    for (const auto& e : edges)
        out.push_back(e.get());
    return out;
}

TEST(SystemFixture, FillsTheRegistriesAndTheLocationTable)
{
    SystemFixture f(fixture::handshakeBroadcastUrgent());
    // t(0) is registered as clock 0 ahead of the network's own, so x is 1 and y is 2.
    ASSERT_EQ(ClockInfo::clocks.size(), 3u);
    EXPECT_EQ(ClockInfo::clocks[0].name, "t(0)");
    EXPECT_EQ(ClockInfo::clocks[2].name, "y");
    ASSERT_EQ(integerInfo.getCount(), 2u);
    EXPECT_EQ(integerInfo.get(K).min, 0);
    EXPECT_EQ(integerInfo.get(K).max, 3);
    EXPECT_EQ(integerInfo.get(M).min, -2);
    ASSERT_EQ(ChannelInfo::channelInfo.size(), 3u);
    EXPECT_TRUE(ChannelInfo::channelInfo[1].broadcast);
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 1);

    System* s = f.system();
    ASSERT_EQ(s->getProcessCount(), 2u);
    ASSERT_EQ(s->locations.size(), 4);
    struct Expected
    {
        int process, local;
        const char* name;
        bool committed, urgent;
    };
    // In the order of the global index: the locations of P come first, then those of Q, so Q.got
    // is local 1 but global 3.
    const Expected table[] = {{P, IDLE, "P.idle", false, false},
                              {P, BUSY, "P.busy", true, false},
                              {Q, WAIT, "Q.wait", false, false},
                              {Q, GOT, "Q.got", false, true}};
    for (unsigned g = 0; g < 4; ++g) {
        const Expected& e = table[g];
        ControlState* l = s->locations.get(g);
        EXPECT_EQ(l, f.location(e.process, e.local));
        EXPECT_EQ(l->index, g);
        EXPECT_EQ(l->processIndex, static_cast<unsigned>(e.process));
        EXPECT_EQ(l->localIndex, static_cast<unsigned>(e.local));
        EXPECT_EQ(l->name, e.name);
        EXPECT_EQ(l->committed, e.committed);
        EXPECT_EQ(l->urgent, e.urgent);
        // A location's invariant is an expression even where it restricts nothing: that of got is
        // trivial, not null.
        ASSERT_TRUE(l->invariant);
    }
    EXPECT_EQ(f.location(P, IDLE)->invariantText, "x <= 5");
    EXPECT_FALSE(f.location(P, IDLE)->invariant->isTrivial());
    EXPECT_TRUE(f.location(Q, GOT)->invariant->isTrivial());
}

TEST(SystemFixture, EdgesAreFiledUnderTheirLocations)
{
    SystemFixture f(fixture::handshakeBroadcastUrgent());
    Process* p = f.process(P);
    Process* q = f.process(Q);
    EXPECT_EQ(p->initial, f.location(P, IDLE));
    EXPECT_EQ(asVector(p->edgesFrom[IDLE]),
              (std::vector<const Edge*>{f.edge(P, SEND), f.edge(P, RECEIVE_U)}));
    EXPECT_EQ(asVector(p->edgesFrom[BUSY]), (std::vector<const Edge*>{f.edge(P, SHOUT)}));
    // RECEIVE_U leaves idle and returns to it, so it is filed in both lists.
    EXPECT_EQ(asVector(p->edgesTo[IDLE]),
              (std::vector<const Edge*>{f.edge(P, SHOUT), f.edge(P, RECEIVE_U)}));
    EXPECT_EQ(asVector(q->edgesFrom[WAIT]),
              (std::vector<const Edge*>{f.edge(Q, RECEIVE_C), f.edge(Q, SEND_U)}));

    const Edge* send = f.edge(P, SEND);
    EXPECT_EQ(send->source, f.location(P, IDLE));
    EXPECT_EQ(send->target, f.location(P, BUSY));
    EXPECT_EQ(send->getProcess(), p);
    // Sends are positive and receives negative: channel c is 1 on the sending edge and -1 on the
    // receiving one. Counting from 1 lets the first channel carry a sign too.
    EXPECT_EQ(send->getChannels(), (std::set<int>{1}));
    EXPECT_EQ(f.edge(Q, RECEIVE_C)->getChannels(), (std::set<int>{-1}));
    EXPECT_EQ(f.edge(Q, HEAR)->getChannels(), (std::set<int>{-2}));
    EXPECT_EQ(send->getWrittenClocks(), (std::set<unsigned>{1}));
    EXPECT_EQ(f.edge(Q, SEND_U)->getWrittenClocks(), (std::set<unsigned>{1, 2}));
    EXPECT_EQ(send->guardText, "(k < 3) && x >= 2 && x - y < 4");
    EXPECT_EQ(send->syncText, "c!");
    EXPECT_EQ(send->assignmentText, "k = (k + 1), x = 0");
    std::ostringstream text;
    f.edge(Q, SEND_U)->serialize(text);
    EXPECT_EQ(text.str(), "1 3\n");

    // Channel sets and urgent lists of the sources.
    ControlState* idle = f.location(P, IDLE);
    ControlState* wait = f.location(Q, WAIT);
    EXPECT_TRUE(idle->urgentChannels.canSynchroniseWith(wait->urgentChannels));
    // Of the two edges that leave idle only RECEIVE_U counts; SEND is on c, which is not urgent.
    EXPECT_EQ(idle->urgentEdges.size(), 1u);
    EXPECT_TRUE(f.location(P, BUSY)->urgentBroadcastEdges.empty());
    EXPECT_FALSE(f.location(P, BUSY)->channels.canSynchronise()); // broadcast only

    // A sending cycle idle -> busy -> idle closes at idle; wait has a
    // sending self-loop; the receive-only cycle through got adds nothing.
    EXPECT_EQ(p->loopEntry, (std::vector<bool>{true, false}));
    EXPECT_EQ(q->loopEntry, (std::vector<bool>{true, false}));
}

TEST(SystemFixture, AnswersTheSystemQueries)
{
    SystemFixture f(fixture::handshakeBroadcastUrgent());
    System* s = f.system();

    Held initial(s->calcInitial());
    EXPECT_EQ(initial->getLocation(P), f.location(P, IDLE));
    EXPECT_EQ(initial->getLocation(Q), f.location(Q, WAIT));
    EXPECT_EQ(initial->getIntegerReference()[K], 1);
    EXPECT_EQ(initial->getIntegerReference()[M], 0);
    EXPECT_TRUE(s->evalInvariant(initial.s));
    EXPECT_EQ(s->committed(initial.s), 0);
    EXPECT_FALSE(s->isUrgentState(initial.s));
    // P may receive on u while Q's guard k > 0 lets it send.
    EXPECT_TRUE(s->hasUrgentEdges(initial.s));

    // BUSY is the only committed location and GOT the only urgent one, so the rows show each alone
    // and both together. Urgent edges need P in idle, Q in wait and k > 0 all at once.
    struct Case
    {
        std::vector<int> locations;
        int32_t k;
        int committed;
        bool urgentState, urgentEdges;
    };
    const Case cases[] = {
        {{IDLE, WAIT}, 0, 0, false, false}, // Q's guard fails
        {{BUSY, WAIT}, 1, 1, false, false}, // P cannot receive on u
        {{IDLE, GOT}, 1, 0, true, false},
        {{BUSY, GOT}, 2, 1, true, false},
    };
    for (const Case& c : cases) {
        Held state(f.state(c.locations, {c.k}));
        EXPECT_EQ(s->committed(state.s), c.committed);
        EXPECT_EQ(s->isUrgentState(state.s), c.urgentState);
        EXPECT_EQ(s->hasUrgentEdges(state.s), c.urgentEdges);
    }
    // Read before the send edge is evaluated below, which would raise its count. The search for
    // urgent edges ran the guard on u and left the one on c alone.
    EXPECT_GT(f.guard(Q, SEND_U)->evaluations(), 0);
    EXPECT_EQ(f.guard(P, SEND)->evaluations(), 0); // not on an urgent channel

    // The send edge: its guards and update on a state after a delay.
    Held state(f.state({IDLE, WAIT}, {2}));
    // Lets time pass so that x can reach 2; k = 2 already meets k < 3.
    state->delayAction();
    const Edge* send = f.edge(P, SEND);
    EXPECT_TRUE(send->evalIntegerGuards(state.s));
    EXPECT_TRUE(send->evalClockGuards(state.s));
    // Evaluating the clock guards also narrows the zone: the entry bounds t(0) - x by -2, which
    // says x >= 2.
    EXPECT_EQ(dbm_raw2bound(state->getZone()->at(0, 1)), -2); // x >= 2
    send->resetAssigns(state.s);
    // The update takes k from 2 to 3, its maximum, which is also what makes the guard fail
    // afterwards.
    EXPECT_EQ(state->getIntegerReference()[K], 3);
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(0, false)); // x == 0
    EXPECT_FALSE(send->evalIntegerGuards(state.s));                 // k < 3 no more

    // Storing: entering busy (no loop entry) need not be stored, idle must.
    const Edge* label[] = {send, nullptr};
    Held atBusy(f.state({BUSY, WAIT}));
    Held atIdle(f.state({IDLE, WAIT}));
    // Q stands in wait, a loop entry of its own, but has no edge in the label, so this does not
    // force the state to be stored.
    EXPECT_TRUE(s->noSave(ConstEdgeArray(label), atBusy.s));
    EXPECT_FALSE(s->noSave(ConstEdgeArray(label), atIdle.s));
}

TEST(SystemFixture, LeavesNoProcessWideStateBehind)
{
    {
        // The inner block destroys the state first and the fixture after it, so the checks below
        // see only what they left behind.
        SystemFixture f(fixture::handshakeBroadcastUrgent());
        Held s(f.state({IDLE, WAIT}));
    }
    EXPECT_TRUE(ClockInfo::clocks.empty());
    EXPECT_EQ(integerInfo.getCount(), 0u);
    EXPECT_TRUE(ChannelInfo::channelInfo.empty());
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 0);
}

} // namespace
