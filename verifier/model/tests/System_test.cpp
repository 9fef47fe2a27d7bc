/*
 * Builds small process networks with SystemSketch and checks what System derives from them and
 * answers about them: walk order, channel sets, loop entries, urgency, invariants, the initial
 * state and the backward step. The usual path is to declare clocks, variables and channels on the
 * sketch, add processes, locations and edges, call build, take a GlobalState from calcInitial and
 * put the questions to the system with it. Clocks, variables and channels live in program-wide
 * registries, so the globals are reset around each test and again wherever one test builds several
 * systems. States are released by hand, before the system they came from is dropped.
 */
#include "verifier/model/network/System.h"

#include "dbm/dbm.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemSketch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using sketch::clockBound;
using sketch::constant;

// Keeps the system in a member so that it can be dropped at a fixed point, before the globals are
// reset. A test that builds several systems has to keep to the same order inside its own loop.
class SystemTest : public testing::Test
{
protected:
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override
    {
        // The reference goes before the reset, so that no system held here outlives the registry
        // contents it was built from.
        system = nullptr;
        resetVerifierGlobals();
    }

    base::Pointer<System> system;
};

// Copies the raw bounds row by row, cell i * dim + j being the bound on clock i minus clock j. The
// copy can be compared with EXPECT_EQ and stays as it was when the zone changes later.
std::vector<int32_t> zoneCells(const UnpackedRegion* zone)
{
    const uint32_t dim = zone->getDimension();
    return std::vector<int32_t>(zone->getMatrix(), zone->getMatrix() + dim * dim);
}

// The init zone of dim clocks tightened by the constraints, closed.
std::vector<int32_t> zoneOf(uint32_t dim, const std::vector<constraint_t>& constraints)
{
    std::vector<int32_t> zone(dim * dim);
    dbm_init(zone.data(), dim);
    // The constraints must be satisfiable: an empty result makes this expectation fail. Since the
    // closed form of a non-empty zone is unique, equal sets of clock values give equal cells,
    // which the comparisons below rely on.
    EXPECT_TRUE(dbm_constrainN(zone.data(), dim, constraints.data(),
                               static_cast<uint32_t>(constraints.size())));
    return zone;
}

// Turns each visit into a string, so that one vector comparison checks both which elements were
// visited and in what order.
class Recorder : public ModelVisitor
{
public:
    void visitSystem(System*) override { seen.push_back("system"); }
    void visitProcess(Process* p) override { seen.push_back("process " + p->name); }
    void visitControlState(ControlState* c) override { seen.push_back("location " + c->name); }
    void visitEdge(Edge* e) override
    {
        seen.push_back("edge " + std::to_string(e->processIndex) + ":" +
                       std::to_string(e->edgeIndex));
    }
    std::vector<std::string> seen;
};

TEST_F(SystemTest, ModelWalkIsPostOrder)
{
    SystemSketch sketch;
    const int p = sketch.process("P");
    sketch.location(p, "A");
    sketch.location(p, "B");
    sketch.edge(p, 0, 1);
    const int q = sketch.process("Q");
    sketch.location(q, "C");
    sketch.edge(q, 0, 0);
    sketch.edge(q, 0, 0);
    system = sketch.build();

    // The base visitor is walked with its default methods; nothing is compared, the walk only has
    // to run through.
    ModelVisitor plain;
    system->accept(plain);
    Recorder recorder;
    system->accept(recorder);
    // Children come before their parent: the locations of a process, its edges, the process
    // itself, and the system last of all. Edge numbers restart in each process, so the two
    // identical loops of Q stay apart as 1:0 and 1:1.
    EXPECT_EQ(
        recorder.seen,
        (std::vector<std::string>{"location P.A", "location P.B", "edge 0:0", "process P",
                                  "location Q.C", "edge 1:0", "edge 1:1", "process Q", "system"}));
}

TEST_F(SystemTest, ChannelSetsAndUrgentListsOfLocations)
{
    SystemSketch sketch;
    // The two flags after the name are urgent and broadcast, so the four channels cover each
    // combination once.
    const int urgent = sketch.channel("u", true);
    const int urgentBroadcast = sketch.channel("ub", true, true);
    const int plain = sketch.channel("c");
    const int broadcast = sketch.channel("b", false, true);
    const int p = sketch.process("P");
    sketch.location(p, "A");
    sketch.location(p, "B");
    sketch.edge(p, 0, 1).receive(urgent);          // 0
    sketch.edge(p, 0, 1).send(urgentBroadcast);    // 1
    sketch.edge(p, 0, 0).receive(urgentBroadcast); // 2
    sketch.edge(p, 0, 1).send(plain);              // 3
    sketch.edge(p, 0, 1).send(broadcast);          // 4
    sketch.edge(p, 1, 0);                          // 5
    system = sketch.build();

    const Process& process = *system->processes[0];
    const ControlState& a = *process.locations[0];
    const ControlState& b = *process.locations[1];
    const auto& edges = process.edges;
    // Channel ids count from 1 and id n sits in bit n - 1: u has id 1 and gives 1, c has id 3 and
    // gives 4. The broadcast edges 1, 2 and 4 leave no bit in either set.
    EXPECT_EQ(a.channels.input, (std::vector<uint32_t>{1u << (urgent - 1)}));
    EXPECT_EQ(a.channels.output, (std::vector<uint32_t>{1u << (plain - 1)}));
    // The same bits restricted to urgent channels: u stays on the input side, while c is not
    // urgent and leaves the output word at 0.
    EXPECT_EQ(a.urgentChannels.input, (std::vector<uint32_t>{1u << (urgent - 1)}));
    EXPECT_EQ(a.urgentChannels.output, (std::vector<uint32_t>{0u}));
    ASSERT_EQ(a.urgentEdges.size(), 1u);
    EXPECT_EQ(a.urgentEdges[0].get(), edges[0].get());
    // Only the sending edge is listed. Edge 2 receives on the same channel, but a broadcast
    // receiver cannot start a synchronisation, so it makes nothing urgent by itself.
    ASSERT_EQ(a.urgentBroadcastEdges.size(), 1u);
    EXPECT_EQ(a.urgentBroadcastEdges[0].get(), edges[1].get());
    // The only edge leaving B is edge 5, which has no synchronisation.
    EXPECT_FALSE(b.channels.canSynchronise());
    EXPECT_TRUE(b.urgentEdges.empty());

    // Edges are listed in the order they were added. Edge 2 is a self loop on A and therefore
    // appears both here and in edgesTo[0].
    ASSERT_EQ(process.edgesFrom[0].size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(process.edgesFrom[0][k].get(), edges[k].get());
    ASSERT_EQ(process.edgesTo[0].size(), 2u);
    EXPECT_EQ(process.edgesTo[0][0].get(), edges[2].get());
    EXPECT_EQ(process.edgesTo[0][1].get(), edges[5].get());
    for (const auto& edge : edges)
        EXPECT_EQ(edge->getProcess(), &process);
}

TEST_F(SystemTest, LoopEntriesOfBuiltProcesses)
{
    SystemSketch sketch;
    const int c = sketch.channel("c");
    // s, v, a, u, b: the cycle v, b, u is closed only through a cross edge.
    const int p = sketch.process("P");
    for (const char* name : {"s", "v", "a", "u", "b"})
        sketch.location(p, name);
    // Walked depth first in this order, s, v, a, u is one path and u -> v closes the cycle at v.
    // Then b -> u meets a location already finished, but the cycle v, b, u passes through v as
    // well, so v covers both. The self loop makes a an entry of its own, which gives indices 1 and
    // 2.
    for (const auto& [from, to] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 2}, {2, 3}, {1, 4}, {4, 3}, {3, 1}})
        sketch.edge(p, from, to);
    // A -?-> B -> A: receive-only, no entry; C -!-> D -> C: C.
    const int q = sketch.process("Q");
    for (const char* name : {"A", "B", "C", "D"})
        sketch.location(q, name);
    // Going round A and B takes a receive on c each time, which needs another process to send. The
    // cycle of C and D contains the send itself, so it has to have an entry.
    sketch.edge(q, 0, 1).receive(c);
    sketch.edge(q, 1, 0);
    sketch.edge(q, 0, 2);
    sketch.edge(q, 2, 3).send(c);
    sketch.edge(q, 3, 2);
    system = sketch.build();
    EXPECT_EQ(system->processes[0]->loopEntry,
              (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(system->processes[1]->loopEntry, (std::vector<bool>{false, false, true, false}));
}

// Two processes S and R of one location each, with the given urgent edges.
struct UrgencyCase
{
    const char* name;
    // Each element becomes one self loop. The expression gives the signed channel id when
    // evaluated, positive to send and negative to receive; the set holds the ids declared for the
    // edge at build time.
    std::vector<std::pair<base::Pointer<Expression>, std::set<int>>> senderSyncs;
    // Shared by all edges of the sender; receiverGuard is the same for the other side.
    base::Pointer<Expression> senderGuard;
    std::vector<std::pair<base::Pointer<Expression>, std::set<int>>> receiverSyncs;
    base::Pointer<Expression> receiverGuard;
    bool expected;
    // The exact text expected on stderr, empty where nothing may be printed.
    const char* warning;
};

TEST_F(SystemTest, UrgentSynchronisations)
{
    // Channel ids: 1 and 2 urgent, 3 urgent broadcast, 4 plain.
    const auto on = [](int id) { return std::make_pair(constant(id), std::set<int>{id}); };
    const base::Pointer<Expression> yes = constant(1), no = constant(0);
    // A pair needs an urgent channel, opposite signs, equal ids and both guards true; an urgent
    // broadcast needs only its sender. In the case with {constant(-2), {-1}} the declared ids 1
    // and -1 would match, but the evaluated ones are 1 and -2, so the answer must follow the
    // evaluation.
    const UrgencyCase cases[] = {
        {"pair on one channel", {on(1)}, yes, {on(-1)}, yes, true, ""},
        {"receiver's guard false", {on(1)}, yes, {on(-1)}, no, false, ""},
        {"sender's guard false", {on(1)}, no, {on(-1)}, yes, false, ""},
        {"receiver on another channel", {on(1)}, yes, {on(-2)}, yes, false, ""},
        {"receiver's sync takes another id",
         {on(1)},
         yes,
         {{constant(-2), std::set<int>{-1}}},
         yes,
         false,
         ""},
        {"both send", {on(1)}, yes, {on(1)}, yes, false, ""},
        {"broadcast sender alone", {on(3)}, yes, {}, yes, true, ""},
        {"broadcast sender's guard false", {on(3)}, no, {}, yes, false, ""},
        {"broadcast receiver only", {on(-3)}, yes, {}, yes, false, ""},
        {"plain channel", {on(4)}, yes, {on(-4)}, yes, false, ""},
        {"a failing sync skips only its edge",
         {{sketch::failing("Array index out of range at line 9"), std::set<int>{1}}, on(1)},
         yes,
         {on(-1)},
         yes,
         true,
         "Cannot evaluate synchronisation: Array index out of range at line 9\n"},
    };
    for (const UrgencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table names channels by number, so every case has to start from empty registries for
        // the four channels to get ids 1 to 4 again.
        resetVerifierGlobals();
        SystemSketch sketch;
        sketch.channel("u1", true);
        sketch.channel("u2", true);
        sketch.channel("ub", true, true);
        sketch.channel("c");
        const int s = sketch.process("S");
        sketch.location(s, "A");
        for (const auto& [expression, ids] : c.senderSyncs)
            sketch.edge(s, 0, 0).sync(expression, ids).guard(c.senderGuard);
        const int r = sketch.process("R");
        sketch.location(r, "B");
        for (const auto& [expression, ids] : c.receiverSyncs)
            sketch.edge(r, 0, 0).sync(expression, ids).guard(c.receiverGuard);
        system = sketch.build();
        GlobalState* state = system->calcInitial();
        // The flag is global, so it is raised for the query alone and lowered again before the
        // next case is built.
        warnings = true;
        testing::internal::CaptureStderr();
        // In the last case the first sender edge throws, is reported and skipped, and the second
        // one still pairs with the receiver: the answer is true together with one warning.
        EXPECT_EQ(system->hasUrgentEdges(state), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        warnings = false;
        // The state is given back while its system still exists; the next line drops that system.
        state->release();
        system = nullptr;
    }
}

TEST_F(SystemTest, WithoutUrgentChannelsNothingIsUrgent)
{
    SystemSketch sketch;
    sketch.channel("c");
    const int s = sketch.process("S");
    sketch.location(s, "A");
    // The literal 1 is the id of c, the first channel declared. Send and receive match and nothing
    // blocks them, so only the missing urgent flag keeps the answer false.
    sketch.edge(s, 0, 0).send(1);
    const int r = sketch.process("R");
    sketch.location(r, "B");
    sketch.edge(r, 0, 0).receive(1);
    system = sketch.build();
    GlobalState* state = system->calcInitial();
    EXPECT_FALSE(system->hasUrgentEdges(state));
    state->release();
}

TEST_F(SystemTest, LocationQueries)
{
    SystemSketch sketch;
    const int x = sketch.clock("x");
    const int p = sketch.process("P");
    // The bound reads x - 0 <= 3, an upper bound on x; the two flags before it are committed and
    // urgent.
    sketch.location(p, "A", true, false, clockBound(x, 0, 3, false));
    const int q = sketch.process("Q");
    sketch.location(q, "B", true, true);
    sketch.location(q, "C", false, false,
                    sketch::condition(sketch::failing("Division by zero at line 1")));
    system = sketch.build();

    GlobalState* state = system->calcInitial();
    // The answer counts processes in committed locations and is no bit mask: A and B are both
    // committed, which gives 2. Once Q has moved to C only A counts and the answer is 1.
    EXPECT_EQ(system->committed(state), 2);
    EXPECT_TRUE(system->isUrgentState(state));
    // After the delay x has no upper bound, so the 3 read below can only have been written into
    // the zone by evalInvariant.
    state->delayAction();
    EXPECT_TRUE(system->evalInvariant(state));
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(3, false));

    // Locations are numbered through all processes, A 0, B 1 and C 2, so C is index 2 here
    // although it is the second location of Q.
    state->setLocation(1, system->locations.get(2));
    EXPECT_EQ(system->committed(state), 1);
    EXPECT_FALSE(system->isUrgentState(state));
    warnings = true;
    testing::internal::CaptureStderr();
    // The invariant of A still holds, but the one of C throws. The exception does not reach the
    // caller: it becomes a warning and the answer false.
    EXPECT_FALSE(system->evalInvariant(state));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot evaluate invariant: Division by zero at line 1\n");
    state->release();
}

TEST_F(SystemTest, OnePassKindQuestionsFollowTheLocationFlags)
{
    SystemSketch sketch;
    const int p = sketch.process("P");
    sketch.location(p, "A", true, false); // committed
    sketch.location(p, "D");
    const int q = sketch.process("Q");
    sketch.location(q, "U", false, true); // urgent
    sketch.location(q, "F");
    system = sketch.build();

    struct Case
    {
        unsigned atP, atQ; // global location indices
        bool committed, urgentOrCommitted;
    };
    // Indices run A 0, D 1, U 2, F 3. The pair {1, 2} tells the two questions apart: U is urgent
    // but not committed, so only the second one is true.
    const Case cases[] = {
        {0, 2, true, true}, {0, 3, true, true}, {1, 2, false, true}, {1, 3, false, false}};
    GlobalState* state = system->calcInitial();
    for (const Case& c : cases) {
        state->setLocation(0, system->locations.get(c.atP));
        state->setLocation(1, system->locations.get(c.atQ));
        EXPECT_EQ(system->anyCommitted(state), c.committed) << c.atP << "," << c.atQ;
        EXPECT_EQ(system->anyUrgentOrCommitted(state), c.urgentOrCommitted)
            << c.atP << "," << c.atQ;
        // The yes-or-no answer has to agree with the counting query on the same state.
        EXPECT_EQ(system->anyCommitted(state), system->committed(state) != 0);
    }
    state->release();
}

// The committed and urgent answers against the locations' own flags, on
// systems that have such locations first, last or not at all.
TEST_F(SystemTest, CommittedAndUrgentAnswersFollowTheLocations)
{
    enum Kind { PLAIN, COMMITTED, URGENT };
    const std::vector<std::vector<Kind>> systems = {
        {PLAIN, PLAIN},
        {COMMITTED, PLAIN},
        {PLAIN, URGENT},
        {URGENT, COMMITTED, PLAIN},
    };
    for (const std::vector<Kind>& kinds : systems) {
        // The fixture resets the globals only once per test, so each further system needs its own
        // reset before it is sketched.
        resetVerifierGlobals();
        SystemSketch sketch;
        const int p = sketch.process("P");
        const int q = sketch.process("Q");
        for (size_t k = 0; k < kinds.size(); ++k)
            sketch.location(p, "L" + std::to_string(k), kinds[k] == COMMITTED, kinds[k] == URGENT);
        sketch.location(q, "M");
        system = sketch.build();
        GlobalState* state = system->calcInitial();
        for (size_t k = 0; k < kinds.size(); ++k) {
            // P is the first process and its locations were added before M, so the global index k
            // is the location Lk.
            const ControlState* location = system->locations.get(static_cast<unsigned>(k));
            state->setLocation(0, location);
            // M carries neither flag, so the count is 1 or 0 depending on P alone.
            EXPECT_EQ(system->committed(state), location->committed ? 1 : 0)
                << kinds.size() << " locations, L" << k;
            EXPECT_EQ(system->isUrgentState(state), location->urgent)
                << kinds.size() << " locations, L" << k;
            EXPECT_EQ(system->anyUrgentOrCommitted(state), location->committed || location->urgent)
                << kinds.size() << " locations, L" << k;
        }
        state->release();
        system = nullptr;
    }
}

// Locations without an invariant are skipped; every other kind is still
// asked, also one that replaced the invariant after the build.
TEST_F(SystemTest, EveryInvariantThatMayFailIsAsked)
{
    SystemSketch sketch;
    const int x = sketch.clock("x");
    const int v = sketch.integer("v", 0, 3, 0);
    int asked = 0;
    const int p = sketch.process("P");
    struct Case
    {
        const char* name;
        base::Pointer<TCTLExpression> invariant;
        bool holds;
    };
    // With v at 0, v == 1 fails and v == 0 holds; x < 0 fails because a clock is never negative.
    // The counted invariant returns 1 on its first call, which is non-zero and so holds, and
    // leaves a trace of having been asked.
    const Case cases[] = {
        {"none", {}, true},
        {"constant 0", sketch::condition(constant(0)), false},
        {"v == 1 with v = 0", sketch::condition(sketch::integerEquals(v, 1)), false},
        {"v == 0", sketch::condition(sketch::integerEquals(v, 0)), true},
        {"x < 0 after the start", clockBound(x, 0, 0, true), false},
        {"counted", sketch::condition(sketch::function([&asked](PublicState*) { return ++asked; })),
         true},
    };
    for (const Case& c : cases)
        sketch.location(p, c.name, false, false, c.invariant);
    system = sketch.build();
    GlobalState* state = system->calcInitial();
    for (unsigned k = 0; k < std::size(cases); ++k) {
        // Asking an invariant can tighten the zone, and x < 0 even empties it, so each case gets
        // its own copy and the next one starts from the untouched state.
        GlobalState* copy = state->copy();
        copy->setLocation(0, system->locations.get(k));
        EXPECT_EQ(system->evalInvariant(copy), cases[k].holds) << cases[k].name;
        copy->release();
    }
    // Six locations were asked about, but the counted invariant ran only for the one that has it.
    EXPECT_EQ(asked, 1);
    // The location without one, its invariant replaced by one that fails.
    ControlState* none = system->locations.get(0);
    // The field is replaced after the build, so an answer of true below would mean that the
    // location was still skipped on the strength of what held at build time.
    none->invariant = sketch::condition(constant(0));
    state->setLocation(0, none);
    EXPECT_FALSE(system->evalInvariant(state));
    state->release();
}

// Constant bounds come from the location's table; the answer and the zone
// are those of each location's invariant asked in process order, and an
// invariant that is not constant sees the bounds of the processes before
// it.
TEST_F(SystemTest, InvariantsOfALocationVectorAgreeWithAskingEachInTurn)
{
    // Idle clocks take the zone to where the upper bounds of several
    // locations tighten it together.
    for (const uint32_t idle : {0u, 8u}) {
        // The system of the previous round has to go before the globals are reset under it.
        system = nullptr;
        resetVerifierGlobals();
        SystemSketch sketch;
        std::vector<int> clocks, processes;
        for (int k = 0; k < 3; ++k)
            clocks.push_back(sketch.clock("x" + std::to_string(k)));
        std::vector<int32_t> seen; // the upper bound of x0 where the counted one was asked
        // The counted invariants read the zone through this pointer, so it must be set to the
        // matrix of the state in question before each evaluation.
        int32_t* zoneNow = nullptr;
        for (uint32_t k = 0; k < idle; ++k)
            sketch.clock("idle" + std::to_string(k));
        const uint32_t dim = 4 + idle;
        for (int k = 0; k < 3; ++k) {
            const int p = sketch.process("P" + std::to_string(k));
            const uint32_t x = static_cast<uint32_t>(clocks[k]);
            // The neighbour is taken cyclically, so P2 compares x2 with x0.
            const uint32_t next = static_cast<uint32_t>(clocks[(k + 1) % 3]);
            sketch.location(p, "none");
            sketch.location(p, "upper", false, false, clockBound(x, 0, 4 + k, false));
            sketch.location(p, "tight upper", false, false, clockBound(x, 0, 1, true));
            // Reads 0 - x <= -3, that is x >= 3. Where all clocks are equal this contradicts the
            // "tight upper" of another process: x0 < 1 with x1 >= 3 is empty, although each holds
            // alone.
            sketch.location(p, "lower", false, false, clockBound(0, x, -3, false));
            sketch.location(p, "difference", false, false, clockBound(x, next, 0, false));
            sketch.location(p, "counted", false, false,
                            sketch::condition(sketch::function([&](PublicState*) {
                                // Row x0, column 0 is the raw upper bound of x0, which shows how
                                // far the zone had been tightened by then.
                                seen.push_back(zoneNow == nullptr ? 0 : zoneNow[clocks[0] * dim]);
                                return 1;
                            })));
        }
        system = sketch.build();
        // Must equal the number of locations added per process above, since location c of process
        // p is found at p * 6 + c.
        const unsigned perProcess = 6;
        GlobalState* initial = system->calcInitial();
        ASSERT_EQ(initial->getZone()->getDimension(), dim);
        // x0 = x1 = x2, and x1 reset once more so that it lags behind.
        GlobalState* lagging = initial->copy();
        // Here x1 is exactly 0 while x0 = x2 is any value from 0 up. The difference x0 - x1 <= 0
        // then forces x0 = 0, whereas it restricts nothing in the other start zone, where all
        // three are equal.
        lagging->delayAction();
        lagging->reset(static_cast<unsigned>(clocks[1]), 0);
        initial->delayAction();
        int combinations = 0, empty = 0;
        for (GlobalState* start : {initial, lagging}) {
            for (unsigned a = 0; a < perProcess; ++a)
                for (unsigned b = 0; b < perProcess; ++b)
                    for (unsigned c = 0; c < perProcess; ++c) {
                        const unsigned chosen[] = {a, b, c};
                        GlobalState* together = start->copy();
                        GlobalState* inTurn = start->copy();
                        for (unsigned p = 0; p < 3; ++p) {
                            const ControlState* location =
                                system->locations.get(p * perProcess + chosen[p]);
                            together->setLocation(p, location);
                            inTurn->setLocation(p, location);
                        }
                        seen.clear();
                        zoneNow = inTurn->getZone()->getMatrix();
                        bool expected = true;
                        // Stops at the first invariant that fails, so counted ones of later
                        // processes are not asked and do not appear in the list.
                        for (unsigned p = 0; p < 3 && expected; ++p)
                            expected = inTurn->getLocation(p)->invariant->evaluate(inTurn);
                        const std::vector<int32_t> seenInTurn = seen;
                        seen.clear();
                        zoneNow = together->getZone()->getMatrix();
                        EXPECT_EQ(system->evalInvariant(together), expected)
                            << idle << ": " << a << b << c;
                        // This checks the order as well as the answer. From the equal clocks, P0
                        // at "upper" and P1 at "counted" must record the bound 4; with P0 at
                        // "counted" and P1 at "upper" the record must still be unbounded. Applying
                        // all constant bounds first would break the second case.
                        EXPECT_EQ(seen, seenInTurn) << idle << ": " << a << b << c;
                        // Once a zone is empty its cells depend on where the tightening stopped,
                        // so only non-empty results are compared.
                        if (expected) {
                            EXPECT_EQ(zoneCells(together->getZone()), zoneCells(inTurn->getZone()))
                                << idle << ": " << a << b << c;
                        }
                        ++combinations;
                        empty += expected ? 0 : 1;
                        together->release();
                        inTurn->release();
                    }
        }
        // Two start zones times 6 * 6 * 6 choices of location. The count of empty results below
        // makes sure that the failing side is really exercised.
        EXPECT_EQ(combinations, 432);
        EXPECT_GT(empty, 50);
        initial->release();
        lagging->release();
    }
}

TEST_F(SystemTest, NoSaveOnlyWhereNoMovingProcessEntersALoopEntry)
{
    SystemSketch sketch;
    const int p = sketch.process("P");
    sketch.location(p, "A");
    sketch.location(p, "B");
    sketch.location(p, "C");
    sketch.edge(p, 0, 1);
    sketch.edge(p, 1, 0); // A is the loop entry of A, B
    sketch.edge(p, 0, 2);
    system = sketch.build();
    ASSERT_EQ(system->processes[0]->loopEntry, (std::vector<bool>{true, false, false}));
    // An edge array is ended by a null pointer, so one edge takes two slots.
    const Edge* toB[2] = {system->processes[0]->edges[0].get(), nullptr};
    const Edge* toA[2] = {system->processes[0]->edges[1].get(), nullptr};

    GlobalState* state = system->calcInitial();
    // With no edges no process has moved, and the answer is false in either form of the empty
    // array.
    EXPECT_FALSE(system->noSave(ConstEdgeArray(), state));
    EXPECT_FALSE(system->noSave(ConstEdgeArray::empty(), state));
    EXPECT_FALSE(system->noSave(ConstEdgeArray(toA), state)); // at A
    // The location vector must be the one after the step, so the state is moved to B before asking
    // about the edge that leads there.
    state->setLocation(0, system->locations.get(1));
    EXPECT_TRUE(system->noSave(ConstEdgeArray(toB), state)); // at B
    state->release();
}

TEST_F(SystemTest, InitialState)
{
    SystemSketch sketch;
    sketch.clock("x");
    // Registering the clock is not enough: its index also has to be stored in the global, which is
    // what gives it its special row in the initial zone below.
    tauClock = sketch.clock("#tau");
    const int v = sketch.integer("v", 0, 5);
    sketch.integer("w", -3, 3, -2);
    sketch.meta("m", 0, 9, 5);
    const int p = sketch.process("P");
    sketch.location(p, "A");
    sketch.location(p, "B");
    sketch.initial(p, 1);
    // Runs on top of the declared start values: v ends at 3, while w and m keep the -2 and 5 given
    // at their declaration.
    sketch.initialisation(sketch::assign(v, 3));
    system = sketch.build();

    // A recycled block with bookkeeping left in it.
    GlobalState* used = GlobalState::create(system.get());
    used->saveFlag = 1;
    used->traceIndex = 8;
    used->release();

    GlobalState* state = system->calcInitial();
    // Getting the same block back is what gives the two bookkeeping checks below their worth: the
    // 1 and the 8 were really there and had to be cleared.
    EXPECT_EQ(state, used);
    EXPECT_EQ(state->getLocation(0), system->locations.get(1));
    EXPECT_EQ(state->getIntegerReference()[0], 3);
    EXPECT_EQ(state->getIntegerReference()[1], -2);
    EXPECT_EQ(state->getMetaReference()[0], 5);
    EXPECT_EQ(state->saveFlag, 0);
    EXPECT_EQ(state->traceIndex, -1);
    const int32_t inf = dbm_INFINITY;
    // The raw value 1 stands for <= 0. Row 1 pins x to 0, while row 2 leaves #tau without an upper
    // bound, so it starts at any value from 0 up.
    EXPECT_EQ(zoneCells(state->getZone()), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, inf, inf, 1}));
    state->release();

    // A failing initialiser reaches the caller; the block is not lost.
    system->setInitialisationExpression(sketch::failing("Assignment out of range"));
    // The state released above is back in the pool by now. A block taken by the failing call has
    // to return there, or the size afterwards would be one less.
    const size_t pooled = system->statePool.size();
    try {
        // Unlike a failing invariant or synchronisation, this failure is passed on as an
        // exception.
        system->calcInitial();
        ADD_FAILURE() << "no exception";
    } catch (const CannotEvaluateExpression& failure) {
        EXPECT_STREQ(failure.what(), "Assignment out of range");
    }
    EXPECT_EQ(system->statePool.size(), pooled);
}

TEST_F(SystemTest, AssignmentsRunInTheOrderAdded)
{
    SystemSketch sketch;
    const int v = sketch.integer("v", 0, 1000);
    sketch.location(sketch.process("P"), "A");
    system = sketch.build();
    // Each appends its digit to v.
    const auto digit = [v](int d) {
        // Computes v = 10 * v + d, so the result spells the order: 1 then 2 gives 12, the reverse
        // would give 21.
        return sketch::function([=](PublicState* s) {
            return s->getIntegerReference()[v] = 10 * s->getIntegerReference()[v] + d;
        });
    };
    EXPECT_FALSE(system->getPostAssignment());
    system->addPostAssignment(digit(1));
    system->addPostAssignment(digit(2));
    system->addPreAssignment(digit(3));
    system->addPreAssignment(digit(4));
    system->addPreAssignment(digit(5));
    GlobalState* state = system->calcInitial();
    system->getPostAssignment()->evaluate(state);
    // The 12 also shows that calcInitial ran neither list, since v was still 0 before this
    // evaluation.
    EXPECT_EQ(state->getIntegerReference()[v], 12);
    state->getIntegerReference()[v] = 0;
    system->getPreAssignment()->evaluate(state);
    EXPECT_EQ(state->getIntegerReference()[v], 345);
    state->release();
}

TEST_F(SystemTest, DepthTrackingIsAddedOnce)
{
    SystemSketch sketch;
    sketch.meta("m", 0, 1);
    sketch.location(sketch.process("P"), "A");
    system = sketch.build();
    system->activateDepthTracking();
    // The second call must change nothing: a second variable would raise the count to 3, and a
    // second increment would make the depth 2 after one evaluation.
    system->activateDepthTracking();
    ASSERT_EQ(metaInfo.getCount(), 2u);
    const int depth = metaInfo.find("#depth");
    // The counter is registered after m, hence index 1.
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(metaInfo[1u].max, 2147483647);
    GlobalState* state = system->calcInitial();
    EXPECT_EQ(state->getMetaReference()[depth], 0);
    system->getPostAssignment()->evaluate(state);
    EXPECT_EQ(state->getMetaReference()[depth], 1);
    state->release();
}

// Sets up a single step A -> B and runs it backwards. A test calls build once, which fills label,
// and may then call back several times on the same state, releasing that state at the end.
class StepBack : public SystemTest
{
protected:
    // Clocks x (1) and y (2); one process with one edge A -> B of the given
    // clock guard and update.
    GlobalState* build(const base::Pointer<TCTLExpression>& guard,
                       const base::Pointer<Expression>& update,
                       const std::function<void(System&)>& prepare = {})
    {
        SystemSketch sketch;
        sketch.clock("x");
        sketch.clock("y");
        sketch.integer("v", 0, 9);
        const int p = sketch.process("P");
        sketch.location(p, "A");
        sketch.location(p, "B");
        SystemSketch::EdgeSketch& edge = sketch.edge(p, 0, 1);
        if (guard)
            edge.clockGuard(guard);
        if (update)
            edge.update(update);
        system = sketch.build();
        // A plain pointer to an edge owned by the process, so label may be used only while this
        // system is alive.
        label[0] = system->processes[0]->edges[0].get();
        if (prepare)
            prepare(*system); // before the first state: it may register variables
        return system->calcInitial();
    }

    // The backward image of the zone given by constraints; the state must
    // come through unchanged.
    bool back(GlobalState* state, const std::vector<constraint_t>& target,
              std::vector<int32_t>* result)
    {
        const std::vector<int32_t> before = zoneCells(state->getZone());
        const int32_t v = state->getIntegerReference()[0];
        UnpackedRegion* zone = UnpackedRegion::create(3, false);
        const std::vector<int32_t> cells = zoneOf(3, target);
        std::copy(cells.begin(), cells.end(), zone->getMatrix());
        // The zone goes in as the target and comes out as the set of clock values from which the
        // step reaches it; false means that there are none.
        const bool answer = system->stepBack(state, ConstEdgeArray(label), zone);
        *result = zoneCells(zone);
        UnpackedRegion::remove(zone);
        // The updates have to run on a copy, so neither the zone nor v of the given state may show
        // any trace of them.
        EXPECT_EQ(zoneCells(state->getZone()), before);
        EXPECT_EQ(state->getIntegerReference()[0], v);
        return answer;
    }

    const Edge* label[2] = {nullptr, nullptr};
};

// Clock i minus clock j is at most c. A lower bound is written with 0 first: atMost(0, 1, -3) is x
// >= 3.
constexpr constraint_t atMost(uint32_t i, uint32_t j, int c)
{
    return {i, j, dbm_bound2raw(c, false)};
}
constexpr constraint_t below(uint32_t i, uint32_t j, int c)
{
    return {i, j, dbm_bound2raw(c, true)};
}

TEST_F(StepBack, GuardAndResetOfAnotherClock)
{
    // y > 2, x := 0 (and v := 4 on the copy only).
    GlobalState* state = build(clockBound(0, 2, -2, true), sketch::function([](PublicState* s) {
                                   s->reset(1, 0);
                                   s->getIntegerReference()[0] = 4;
                                   return 0;
                               }));
    std::vector<int32_t> result;
    // The reset gives x = 0, which satisfies x <= 5, so x was free before the step and only the
    // guard y > 2 remains.
    EXPECT_TRUE(back(state, {atMost(1, 0, 5)}, &result));
    EXPECT_EQ(result, zoneOf(3, {below(0, 2, -2)}));

    // From x = y: undoing the reset forces y = 0, against y > 2.
    EXPECT_FALSE(back(state, {atMost(1, 2, 0), atMost(2, 1, 0)}, &result));
    // A negative first diagonal cell marks the zone as empty.
    EXPECT_LT(result[0], 0);
    state->release();
}

TEST_F(StepBack, ResetsOfOneClockAreUndoneLastFirst)
{
    GlobalState* state = build({}, sketch::function([](PublicState* s) {
                                   s->reset(1, 1);
                                   s->reset(1, 3);
                                   return 0;
                               }));
    std::vector<int32_t> result;
    // Undoing x := 3 first fits the target x = 3 and frees x, after which x := 1 fits too, leaving
    // y <= 7. Taken the other way round, 1 would meet 3 and the result would be empty.
    EXPECT_TRUE(back(state, {atMost(1, 0, 3), atMost(0, 1, -3), atMost(2, 0, 7)}, &result));
    EXPECT_EQ(result, zoneOf(3, {atMost(2, 0, 7)}));
    // The target x = 1 is out of reach, because the later reset leaves x at 3.
    EXPECT_FALSE(back(state, {atMost(1, 0, 1), atMost(0, 1, -1)}, &result));
    state->release();
}

TEST_F(StepBack, SystemAssignmentsAreUndoneToo)
{
    GlobalState* state = build({}, {}, [](System& built) {
        built.addPreAssignment(sketch::clockReset(2, 0));
        built.activateDepthTracking(); // a post-assignment on the copies
    });
    std::vector<int32_t> result;
    // The pre-assignment sets y to 0, which fits y <= 0, so y becomes free and only x <= 4 is
    // left. The target y = 1 below contradicts that reset.
    EXPECT_TRUE(back(state, {atMost(2, 0, 0), atMost(1, 0, 4)}, &result));
    EXPECT_EQ(result, zoneOf(3, {atMost(1, 0, 4)}));
    EXPECT_FALSE(back(state, {atMost(2, 0, 1), atMost(0, 2, -1)}, &result));
    // The depth counter is the only meta variable, and its increment too must have stayed on the
    // copies.
    EXPECT_EQ(state->getMetaReference()[0], 0);

    // Without edges nothing is run and the zone stays.
    UnpackedRegion* zone = UnpackedRegion::create(3, true);
    EXPECT_TRUE(system->stepBack(state, ConstEdgeArray::empty(), zone));
    EXPECT_TRUE(dbm_isEqualToInit(zone->getMatrix(), 3));
    UnpackedRegion::remove(zone);
    state->release();
}

} // namespace
