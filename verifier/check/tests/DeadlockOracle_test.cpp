// The deadlock atom in every property kind (E<>, A[], E[], A<>, -->), alone
// and under not, and, or with locations, clock bounds and the integer,
// through the model checker against the exact region graph: hand-made
// networks whose deadlocks hide behind an invariant on a reset clock, an
// invariant of another process or non-integer clock values, one that never
// deadlocks, one whose loop takes twelve steps, and random networks, also
// with the atom in a conjunction with a location and a disjunction of clock
// bounds. Each network is checked under every representation with the
// order, reduction, reuse and trace settings its seed picks;
// representations 0 and 1 give the region graph's verdict, 2 and 3 only
// what their approximation allows, and every trace replays, a liveness
// trace also through the witness test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/replay/Path.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/regionGraph.h"
#include "verifier/check/tests/regionNetworks.h"
#include "verifier/model/conditions/OrExpr.h"

namespace {

// The representations whose answers are compared with the first pass off;
// the checked build with sanitizers compares compact zones alone.
#ifdef NDEBUG
constexpr int FIRST_COMPARED = REPRESENTATION_DBM;
#else
constexpr int FIRST_COMPARED = REPRESENTATION_COMPACT;
#endif

using regions::Bound;
using regions::Formula;
using regions::Network;
using regions::Rel;

Formula atom(Formula::Kind kind)
{
    Formula f;
    f.kind = kind;
    return f;
}
Formula at(int process, int location)
{
    Formula f = atom(Formula::At);
    f.process = process;
    f.location = location;
    return f;
}
Formula clock(int c, Rel rel, int constant)
{
    Formula f = atom(Formula::Clock);
    f.bound = Bound{c, rel, constant};
    return f;
}
Formula no(Formula operand)
{
    Formula f = atom(Formula::Not);
    f.operands = {operand};
    return f;
}
Formula both(Formula left, Formula right)
{
    Formula f = atom(Formula::And);
    f.operands = {left, right};
    return f;
}
Formula either(Formula left, Formula right)
{
    Formula f = atom(Formula::Or);
    f.operands = {left, right};
    return f;
}

const Formula DEADLOCK = atom(Formula::Deadlock);
constexpr int X = 0, Y = 1;

regions::Location location(std::vector<Bound> invariant = {})
{
    regions::Location l;
    l.invariant = std::move(invariant);
    return l;
}
regions::Edge edge(int source, int target, std::vector<Bound> guard = {},
                   std::vector<int> resets = {})
{
    regions::Edge e;
    e.source = source;
    e.target = target;
    e.guard = std::move(guard);
    e.resets = std::move(resets);
    return e;
}

// L0 delays and resets y at will, then moves to L1 (x <= 1), whose only
// edge needs y >= 1 and resets x: stuck wherever y < x.
Network resetHidesInvariant()
{
    Network n;
    n.clocks = 2;
    regions::Process p;
    p.locations = {location(), location({{X, Rel::LessEqual, 1}})};
    p.edges = {edge(0, 1), edge(0, 0, {}, {Y}), edge(1, 1, {{Y, Rel::GreaterEqual, 1}}, {X})};
    n.processes = {p};
    return n;
}

// P0 enters L1 (x <= 0) resetting x and stays; P1 may only leave its L1
// when y >= 1, resetting x. With P0 in L1 no time passes, so P1 in L1 is
// stuck while y < 1.
Network otherProcessBlocks()
{
    Network n;
    n.clocks = 2;
    regions::Process p0;
    p0.locations = {location(), location({{X, Rel::LessEqual, 0}})};
    p0.edges = {edge(0, 1, {}, {X})};
    regions::Process p1;
    p1.locations = {location(), location()};
    p1.edges = {edge(0, 1), edge(1, 0, {{Y, Rel::GreaterEqual, 1}}, {X})};
    n.processes = {p0, p1};
    return n;
}

// The first network with one more edge from L1 (to L2, which loops for
// ever) at exactly x == 1 && y == 0: every valuation of L1 with integer
// clocks can move, and the deadlocks (y < x, not both integers) lie
// between them.
Network deadlockBetweenIntegers()
{
    Network n = resetHidesInvariant();
    n.processes[0].locations.push_back(location());
    n.processes[0].edges.push_back(edge(1, 2, {{X, Rel::Equal, 1}, {Y, Rel::Equal, 0}}));
    n.processes[0].edges.push_back(edge(2, 2));
    return n;
}

// A (x <= 12) loops at 5 <= x, resetting x: never deadlocked.
Network neverDeadlocks()
{
    Network n;
    n.clocks = 1;
    regions::Process p;
    p.locations = {location({{X, Rel::LessEqual, 12}})};
    p.edges = {edge(0, 0, {{X, Rel::GreaterEqual, 5}}, {X})};
    n.processes = {p};
    return n;
}

// L0 may leave for L1 only while x <= 2 (or x < 2): live up to 2, then
// deadlocked for ever. Time crosses from the live into the deadlocked part
// after the last live instant (or at the first deadlocked one).
Network liveUntil(Rel rel)
{
    Network n;
    n.clocks = 1;
    regions::Process p;
    p.locations = {location(), location()};
    p.edges = {edge(0, 1, {{X, rel, 2}})};
    n.processes = {p};
    return n;
}
Network liveUpToTwo()
{
    return liveUntil(Rel::LessEqual);
}
Network liveBelowTwo()
{
    return liveUntil(Rel::Less);
}

// P0 runs round L0 .. L3, resetting y into L3; back to L0 it moves i on
// from 0 to 1, 2 and 0 again, so its loop takes twelve steps. P1 may leave
// L0 at x == 3, and x is never reset. A condition that holds "not
// deadlock", P1.L0 and y <= 3 or y == 2 splits every state of the loop
// into the pieces of both bounds, the second within the first; with
// overlapping bounds neither lies in the other.
Network longLoop()
{
    Network n;
    n.clocks = 2;
    regions::Process p0;
    p0.locations = {location(), location(), location(), location()};
    p0.edges = {edge(0, 1), edge(1, 2), edge(2, 3, {}, {Y})};
    for (int i = 0; i < 3; ++i) {
        regions::Edge back = edge(3, 0);
        back.intEquals = i;
        back.assign = (i + 1) % 3;
        p0.edges.push_back(back);
    }
    regions::Process p1;
    p1.locations = {location(), location()};
    p1.edges = {edge(0, 1, {{X, Rel::Equal, 3}})};
    n.processes = {p0, p1};
    return n;
}

struct Query
{
    std::string text;
    int type; // 0 A[], 1 E<>, 2 E[], 3 A<>, 4 -->
    bool holds;
};

// Every kind over phi, and other --> phi.
std::vector<Query> queries(const regions::RegionGraph& graph, const Formula& phi,
                           const Formula& other)
{
    const std::string p = regions::formulaText(phi);
    return {
        {"E<> " + p, 1, graph.reaches(phi)},
        {"A[] " + p, 0, !graph.reaches(no(phi))},
        {"E[] " + p, 2, graph.existsAlways(phi)},
        {"A<> " + p, 3, !graph.existsAlways(no(phi))},
        {regions::formulaText(other) + " --> " + p, 4, graph.leadsTo(other, phi)},
    };
}

// The verdicts a representation may give: found is the E<> state or E[]
// witness, or the counterexample of A[], A<> and -->.
std::set<std::string> allowed(int representation, int type, bool holds)
{
    const std::string exact = holds ? "T" : "F";
    const bool existential = type == E_DIAMOND || type == E_BOX;
    const bool found = existential == holds;
    if (representation <= REPRESENTATION_COMPACT)
        return {exact};
    if (representation == REPRESENTATION_BIT_STATE) // under-approximation: not found is M
        return found ? std::set<std::string>{exact, "M"} : std::set<std::string>{"M"};
    return found ? std::set<std::string>{"M"} : std::set<std::string>{exact, "M"};
}

struct Counts
{
    int checks = 0, holding = 0, traces = 0;
    // Properties the model checker's first pass decided alone, and those
    // where it found something and the property's own search ran after it.
    int decided = 0, fellBack = 0;
    // Of those handed on, the ones where the property's own search found
    // nothing: the coarser zones made up the deadlock, dead end or run.
    int invented = 0;
    // Finds of the first pass confirmed on their own exact path, which
    // answered without the property's own search (no trace asked for), and
    // finds it could not confirm there and handed on.
    int confirmed = 0, unconfirmed = 0;
    // Checks whose verdict the region graph refutes.
    int wrong = 0;
};

class DeadlockOracle : public CheckerFixture
{
protected:
    // Checks the queries on the network under each representation with
    // the settings of the seed; under representations 0 and 1 once more
    // without the model checker's first pass, which must leave every
    // verdict and trace as they were. broken: the first pass runs with a
    // faulty extrapolation, and a refuted verdict is counted, not failed.
    void checkAll(const Network& net, const std::vector<Query>& all, unsigned seed, Counts& counts,
                  bool broken = false)
    {
        const std::string xml = regions::modelText(net);
        for (int representation = 0; representation <= 3; ++representation) {
            VerificationOptions options;
            options.representation = representation;
            options.order = static_cast<int>(seed % 3);
            options.reduction = static_cast<int>((seed / 3) % 3);
            options.reuse = seed % 2 == 0;
            options.trace = static_cast<int>((seed / 2) % 3);
            options.passedSize = 1 << 16;
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << " representation " << representation << " order "
                         << options.order << " reduction " << options.reduction << " reuse "
                         << options.reuse << " trace " << options.trace << "\n"
                         << xml);
            setFirstPassMode(broken ? FirstPassMode::broken : FirstPassMode::normal);
            srand48(seed);
            ModelChecker* checker = this->checker(xml, options);
            ASSERT_NE(checker, nullptr);
            std::vector<std::string> answers;
            for (const Query& query : all) {
                SCOPED_TRACE(query.text);
                RecordingJob* j = job(checker, query.text);
                ASSERT_NE(j, nullptr);
                ASSERT_EQ(j->type, query.type);
                checker->modelCheck(j);
                ++counts.checks;
                counts.holding += query.holds ? 1 : 0;
                const ModelChecker::FirstPass& first = checker->getFirstPass();
                counts.decided += first.ran && !first.found ? 1 : 0;
                counts.fellBack += first.ran && first.found && !first.confirmed ? 1 : 0;
                const std::string verdict = verdictLetter(j->lastStatus());
                const bool existential = query.type == E_DIAMOND || query.type == E_BOX;
                if (first.ran && first.found && (verdict == "T") != existential)
                    ++counts.invented;
                if (first.confirmed) {
                    // Only without a trace asked for, and only a find that is one.
                    ++counts.confirmed;
                    EXPECT_EQ(options.trace, TRACE_NONE);
                    EXPECT_EQ(verdict == "T", existential) << verdict;
                } else if (first.ran && first.found && !first.handedOver) {
                    ++counts.unconfirmed;
                }
                if (!allowed(representation, query.type, query.holds).count(verdict)) {
                    ++counts.wrong;
                    EXPECT_TRUE(broken) << verdict;
                }
                if (j->traceCalls > 0 && !broken) {
                    ++counts.traces;
                    EXPECT_EQ(replay(checker, j), "");
                }
                // Whether it continued the kept search is part of the answer.
                answers.push_back(answerWithReuse(*checker, *j));
            }
            systems.clear();
            setFirstPassMode(FirstPassMode::normal);
            if (representation > REPRESENTATION_COMPACT || representation < FIRST_COMPARED ||
                broken)
                continue;
            // The same queries on the property's own searches alone.
            std::vector<std::string> texts;
            for (const Query& query : all)
                texts.push_back(query.text);
            expectSameWithoutFirstPass(xml, options, seed, texts, answers);
        }
    }

    // Empty when the job's trace replays from the initial state and ends
    // where its property says; otherwise what failed.
    std::string replay(ModelChecker* checker, RecordingJob* j)
    {
        base::Pointer<TCTLExpression> condition = checker->compileTCTLExpression(j);
        if (j->type == A_BOX || j->type == E_DIAMOND) {
            base::Pointer<TCTLExpression> goal =
                j->type == E_DIAMOND ? condition : condition->negate();
            GlobalState* start = checker->getInitial();
            base::Pointer<Path> leaf;
            try {
                leaf = checker->buildPath(start, j->tail, goal);
            } catch (const std::exception& e) {
                start->release();
                return e.what();
            }
            start->release();
            return leaf ? "" : "no path";
        }
        base::Pointer<TCTLExpression> kept = condition;
        if (j->type == A_DIAMOND)
            kept = condition->negate();
        else if (j->type == LEADS_TO)
            kept = dynamic_cast<OrExpr*>(condition.get())->getRight()->negate();
        const std::string failure = live::replayTraces(*checker, j->tail, j->cycle, kept);
        if (!failure.empty())
            return failure;
        // Found from the initial state, it is a witness to the test the
        // server makes before it sends the trace.
        GlobalState* start = checker->getInitial();
        bool witness = false;
        try {
            witness = checker->isWitness(start, j->tail, j->cycle, j);
        } catch (const std::exception& e) {
            start->release();
            return std::string("the witness test threw: ") + e.what();
        }
        start->release();
        return witness ? "" : "the witness test refuses it";
    }
};

// Seeds 0 to 17 pick every order, reduction and trace setting with and
// without reuse; the checked build with sanitizers runs a few.
#ifdef NDEBUG
constexpr unsigned HAND_SETTINGS = 18;
#else
constexpr unsigned HAND_SETTINGS = 3;
#endif

TEST_F(DeadlockOracle, HandMadeNetworks)
{
    struct Case
    {
        const char* name;
        Network (*network)();
        // Formulas beyond those every network gets.
        std::vector<Formula> more;
    };
    const std::vector<Case> cases = {
        {"ResetHidesInvariant",
         resetHidesInvariant,
         {both(at(0, 1), DEADLOCK), both(DEADLOCK, clock(Y, Rel::Less, 1)),
          either(at(0, 0), no(DEADLOCK)), both(at(0, 1), clock(X, Rel::Equal, 1))}},
        {"OtherProcessBlocks",
         otherProcessBlocks,
         {both(at(1, 1), DEADLOCK), both(DEADLOCK, clock(Y, Rel::GreaterEqual, 1)),
          either(at(0, 0), no(DEADLOCK))}},
        {"DeadlockBetweenIntegers",
         deadlockBetweenIntegers,
         {both(at(0, 1), DEADLOCK), both(DEADLOCK, clock(X, Rel::Equal, 1)),
          either(at(0, 2), no(DEADLOCK)), either(at(0, 2), DEADLOCK)}},
        {"LiveUpToTwo",
         liveUpToTwo,
         {either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, at(0, 0))),
          either(both(clock(X, Rel::LessEqual, 2), at(0, 0)), both(DEADLOCK, at(0, 0))),
          either(both(clock(X, Rel::Less, 2), at(0, 0)), both(DEADLOCK, at(0, 0))),
          either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, clock(X, Rel::Greater, 3))),
          either(no(DEADLOCK), both(DEADLOCK, clock(X, Rel::GreaterEqual, 2)))}},
        {"LiveBelowTwo",
         liveBelowTwo,
         {either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, at(0, 0))),
          either(both(clock(X, Rel::Less, 2), at(0, 0)), both(DEADLOCK, at(0, 0))),
          either(both(clock(X, Rel::LessEqual, 2), at(0, 0)),
                 both(DEADLOCK, clock(X, Rel::Greater, 2))),
          either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, clock(X, Rel::Greater, 3)))}},
        {"NeverDeadlocks",
         neverDeadlocks,
         {either(DEADLOCK, clock(X, Rel::Less, 5)),
          both(no(DEADLOCK), clock(X, Rel::Greater, 11))}},
        {"LongLoop",
         longLoop,
         {both(no(DEADLOCK),
               both(at(1, 0), either(clock(Y, Rel::LessEqual, 3), clock(Y, Rel::Equal, 2)))),
          both(both(either(clock(Y, Rel::Equal, 1), clock(Y, Rel::Less, 2)), no(DEADLOCK)),
               at(1, 0)),
          // Overlapping bounds: neither piece holds the other.
          both(no(DEADLOCK),
               both(at(1, 0),
                    either(clock(Y, Rel::Less, 2),
                           both(clock(Y, Rel::Greater, 1), clock(Y, Rel::LessEqual, 3)))))}},
    };
    // The atom alone and with a location, and in a conjunction with a
    // location and a disjunction of clock bounds, one within the other.
    const Formula live = no(DEADLOCK);
    const Formula bounds = either(clock(X, Rel::LessEqual, 3), clock(X, Rel::Equal, 2));
    const std::vector<Formula> every = {DEADLOCK, live, either(DEADLOCK, at(0, 0)),
                                        both(live, both(at(0, 0), bounds)),
                                        both(both(DEADLOCK, bounds), at(0, 0))};
    Counts counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Network net = c.network();
        std::vector<Formula> formulas = every;
        formulas.insert(formulas.end(), c.more.begin(), c.more.end());
        int largest = regions::largestConstant(net);
        for (const Formula& f : formulas)
            largest = std::max(largest, regions::largestConstant(f));
        const regions::RegionGraph graph(net, largest);
        std::vector<Query> all;
        for (const Formula& phi : formulas)
            for (const Formula& other : {at(0, 0), DEADLOCK}) {
                const std::vector<Query> some = queries(graph, phi, other);
                all.insert(all.end(), some.begin(), some.end());
            }
        for (unsigned seed = 0; seed < HAND_SETTINGS; ++seed)
            checkAll(net, all, seed, counts);
    }
    // The hand-worked facts the networks were built for.
    const Network first = resetHidesInvariant();
    EXPECT_TRUE(regions::RegionGraph(first, 1).reaches(both(at(0, 1), DEADLOCK)));
    const Network second = otherProcessBlocks();
    EXPECT_TRUE(regions::RegionGraph(second, 1).reaches(both(at(1, 1), DEADLOCK)));
    const Network between = deadlockBetweenIntegers();
    const regions::RegionGraph betweenGraph(between, 1);
    EXPECT_TRUE(betweenGraph.reaches(DEADLOCK));
    // Both clocks integer: every such valuation moves.
    const Formula integers = both(either(clock(X, Rel::Equal, 0), clock(X, Rel::Equal, 1)),
                                  either(clock(Y, Rel::Equal, 0), clock(Y, Rel::Equal, 1)));
    EXPECT_FALSE(betweenGraph.reaches(both(DEADLOCK, integers)));
    // Live on [0, 2], deadlocked after: always in L0, live or not.
    const Network upToTwo = liveUpToTwo();
    const regions::RegionGraph upToTwoGraph(upToTwo, 3);
    EXPECT_TRUE(
        upToTwoGraph.existsAlways(either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, at(0, 0)))));
    EXPECT_FALSE(upToTwoGraph.existsAlways(
        either(both(no(DEADLOCK), at(0, 0)), both(DEADLOCK, clock(X, Rel::Greater, 3)))));
    const Network never = neverDeadlocks();
    const regions::RegionGraph neverGraph(never, 12);
    EXPECT_FALSE(neverGraph.reaches(DEADLOCK));
    EXPECT_TRUE(neverGraph.existsAlways(no(DEADLOCK)));
    EXPECT_GT(counts.traces, HAND_SETTINGS * 5);
}

// The network with the shapes whose deadlocks only lower/upper-bound
// extrapolation makes up, from draws of their own: a committed or urgent
// location without invariant, entered and left under the same upper bound
// on a clock (widened, the bound leaves valuations that cannot leave), and
// a location entered under an upper bound on a clock that is then only
// compared from below, left under a lower bound on the other clock while
// the first still has to be small.
Network withCoarseTraps(Network net, unsigned seed)
{
    std::mt19937 random(seed * 104729u + 3u);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (regions::Process& process : net.processes) {
        const int count = static_cast<int>(process.locations.size());
        if (pick(0, 1) == 0) {
            regions::Location still;
            (pick(0, 1) == 0 ? still.committed : still.urgent) = true;
            process.locations.push_back(still);
            const Bound below{pick(0, net.clocks - 1), pick(0, 1) ? Rel::LessEqual : Rel::Less,
                              pick(1, 3)};
            process.edges.push_back(edge(pick(0, count - 1), count, {below}));
            process.edges.push_back(edge(count, pick(0, count - 1), {below}));
        }
        if (pick(0, 1) == 0) {
            const int entered = static_cast<int>(process.locations.size());
            process.locations.push_back(regions::Location());
            const int x = pick(0, net.clocks - 1);
            const int y = net.clocks - 1 - x;
            regions::Edge in = edge(pick(0, count - 1), entered, {{x, Rel::LessEqual, pick(0, 2)}});
            if (y != x)
                in.resets.push_back(y);
            process.edges.push_back(in);
            std::vector<Bound> out{{y, Rel::GreaterEqual, pick(1, 3)}};
            if (pick(0, 1) == 0)
                out.push_back({x, Rel::Greater, pick(0, 2)});
            process.edges.push_back(edge(entered, pick(0, count - 1), out));
        }
    }
    return net;
}

// Random networks of seeds 1 to 300 (small) and 1 to 40 (large), two
// rounds of formulas each, then networks of seeds 1 to 100 (small) with
// the shapes above; the checked build with sanitizers runs a few, and
// three of the latter.
#ifdef NDEBUG
constexpr unsigned SMALL_MODELS = 300;
constexpr unsigned LARGE_MODELS = 40;
constexpr unsigned TRAPPED_MODELS = 100;
const std::vector<unsigned> TRAPPED_SEEDS;
#else
constexpr unsigned SMALL_MODELS = 10;
constexpr unsigned LARGE_MODELS = 2;
constexpr unsigned TRAPPED_MODELS = 0;
// Three whose traps the first pass falls into.
const std::vector<unsigned> TRAPPED_SEEDS = {15, 18, 99};
#endif

TEST_F(DeadlockOracle, RandomNetworks)
{
    Counts counts;
    int deadlocking = 0;
    struct Seed
    {
        unsigned seed;
        regions::Size size;
        bool trapped;
    };
    std::vector<Seed> seeds;
    for (unsigned seed = 1; seed <= SMALL_MODELS; ++seed)
        seeds.push_back({seed, regions::SMALL, false});
    for (unsigned seed = 1; seed <= LARGE_MODELS; ++seed)
        seeds.push_back({seed, regions::LARGE, false});
    for (unsigned seed = 1; seed <= TRAPPED_MODELS; ++seed)
        seeds.push_back({seed, regions::SMALL, true});
    for (unsigned seed : TRAPPED_SEEDS)
        seeds.push_back({seed, regions::SMALL, true});
    for (auto [seed, size, trapped] : seeds) {
        regions::Generator generate(seed, size, true);
        const Network net =
            trapped ? withCoarseTraps(generate.network(), seed) : generate.network();
        std::vector<Formula> formulas{DEADLOCK};
        for (int round = 0; round < 2; ++round)
            formulas.push_back(generate.formula(net, generate.size.depth));
        const Formula other = generate.formula(net, generate.size.depth);
        formulas.push_back(generate.guardedDisjunction(net));
        int largest = std::max(regions::largestConstant(net), 1);
        for (const Formula& f : formulas)
            largest = std::max(largest, regions::largestConstant(f));
        largest = std::max(largest, regions::largestConstant(other));
        const regions::RegionGraph graph(net, largest);
        deadlocking += graph.reaches(DEADLOCK) ? 1 : 0;
        std::vector<Query> all;
        for (const Formula& phi : formulas) {
            const std::vector<Query> some = queries(graph, phi, other);
            all.insert(all.end(), some.begin(), some.end());
        }
        checkAll(net, all, seed, counts);
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(counts.holding, counts.checks / 5);
    EXPECT_LT(counts.holding, counts.checks - counts.checks / 5);
    EXPECT_GT(deadlocking, static_cast<int>(seeds.size()) / 5);
    EXPECT_LT(deadlocking, static_cast<int>(seeds.size()) - static_cast<int>(seeds.size()) / 5);
    // The first pass decided some properties and handed others on.
    EXPECT_GT(counts.decided, counts.checks / 20);
    EXPECT_GT(counts.fellBack, counts.checks / 50);
    EXPECT_GT(counts.invented, 0);
    // Finds confirmed on their own path answered alone (each compared with
    // the search alone above where the trace is off); others were not.
    EXPECT_GT(counts.confirmed, counts.checks / 50);
    EXPECT_GT(counts.unconfirmed, 0);
    std::cout << counts.checks << " checks, " << counts.traces << " traces replayed, "
              << deadlocking << " of " << seeds.size() << " networks deadlock, " << counts.decided
              << " decided by the first pass, " << counts.confirmed << " confirmed finds, "
              << counts.fellBack << " handed on, " << counts.invented << " of them for nothing\n";
}

// A first pass whose extrapolation loses valuations (each clock cut at its
// largest constant) answers where it should have found something: the
// comparison above sees it.
TEST_F(DeadlockOracle, AFaultyFirstPassIsRefuted)
{
    Counts counts;
    for (unsigned seed = 1; seed <= 40 && counts.wrong == 0; ++seed) {
        regions::Generator generate(seed, regions::SMALL, true);
        const Network net = generate.network();
        const Formula phi = generate.formula(net, generate.size.depth);
        const Formula other = generate.formula(net, generate.size.depth);
        const int largest = std::max({regions::largestConstant(net), regions::largestConstant(phi),
                                      regions::largestConstant(other), 1});
        const regions::RegionGraph graph(net, largest);
        std::vector<Query> all = queries(graph, DEADLOCK, other);
        const std::vector<Query> some = queries(graph, phi, other);
        all.insert(all.end(), some.begin(), some.end());
        checkAll(net, all, seed, counts, true);
    }
    EXPECT_GT(counts.wrong, 0);
}

bool failsSomewhere(const Formula& f)
{
    if (f.failing != regions::Failing::Never)
        return true;
    for (const Formula& o : f.operands)
        if (failsSomewhere(o))
            return true;
    return false;
}

// Random networks whose formulas hold clock bounds and integer atoms that
// cannot be evaluated for some values of i (a division by i, an index a[i]
// beyond the array), each formula also under a negation of its own: the
// property and its negation must answer as complements wherever a part
// fails. Seeds 1 to 150 (small) and 1 to 20 (large); the checked build
// with sanitizers runs two small ones whose formulas all hold a failing
// part.
TEST_F(DeadlockOracle, NegationsAboveFailingParts)
{
    Counts counts;
    int failing = 0, formulas = 0;
    std::vector<std::pair<unsigned, regions::Size>> seeds;
#ifdef NDEBUG
    for (unsigned seed = 1; seed <= 150; ++seed)
        seeds.emplace_back(seed, regions::SMALL);
    for (unsigned seed = 1; seed <= 20; ++seed)
        seeds.emplace_back(seed, regions::LARGE);
#else
    seeds = {{9, regions::SMALL}, {14, regions::SMALL}};
#endif
    for (auto [seed, size] : seeds) {
        regions::Generator generate(seed, size, true, true);
        const Network net = generate.network();
        std::vector<Formula> phis;
        for (int round = 0; round < 2; ++round) {
            const Formula phi = generate.formula(net, generate.size.depth);
            phis.push_back(phi);
            phis.push_back(no(phi));
            ++formulas;
            failing += failsSomewhere(phi) ? 1 : 0;
        }
        const Formula other = generate.formula(net, generate.size.depth);
        int largest = std::max(regions::largestConstant(net), 1);
        for (const Formula& f : phis)
            largest = std::max(largest, regions::largestConstant(f));
        largest = std::max(largest, regions::largestConstant(other));
        const regions::RegionGraph graph(net, largest);
        std::vector<Query> all;
        for (const Formula& phi : phis) {
            const std::vector<Query> some = queries(graph, phi, other);
            all.insert(all.end(), some.begin(), some.end());
        }
        checkAll(net, all, seed, counts);
    }
    EXPECT_GE(4 * failing, formulas);
    EXPECT_GT(counts.holding, counts.checks / 5);
    EXPECT_LT(counts.holding, counts.checks - counts.checks / 5);
    std::cout << counts.checks << " checks, " << counts.traces << " traces replayed, " << failing
              << " of " << formulas << " formulas with a failing part\n";
}

} // namespace

namespace {

// Where meta values decide what happens the answer is that of the
// property's own search (the merged state space): the first pass, whose
// coarser zones merge states the search keeps apart, must not change it.
// In `cover` the urgent L1 is entered with x = 0, m = 1 (which may go to
// Good) and with x >= 3, m = 0 (which must go to Bad); in `range` the
// update m = m + 1 fails for m = 1 only; in `counter` L0 -> L2 with
// m = m + 1 fails at the second round, a deadlock.
const char* const META_DECIDES[] = {
    "<nta><declaration>clock x; meta int[0,1] m = 0;</declaration><template><name>P</name>"
    "<location id=\"l0\"><name>L0</name><label kind=\"invariant\">x &lt;= 5</label></location>"
    "<location id=\"l1\"><name>L1</name><urgent/></location>"
    "<location id=\"bad\"><name>Bad</name></location>"
    "<location id=\"good\"><name>Good</name></location><init ref=\"l0\"/>"
    "<transition><source ref=\"l0\"/><target ref=\"l1\"/>"
    "<label kind=\"assignment\">x = 0, m = 1</label></transition>"
    "<transition><source ref=\"l0\"/><target ref=\"l1\"/><label kind=\"guard\">x &gt;= 3</label>"
    "<label kind=\"assignment\">m = 0</label></transition>"
    "<transition><source ref=\"l1\"/><target ref=\"bad\"/></transition>"
    "<transition><source ref=\"l1\"/><target ref=\"bad\"/><label kind=\"guard\">x &gt;= 1</label>"
    "</transition><transition><source ref=\"l1\"/><target ref=\"good\"/>"
    "<label kind=\"guard\">m == 1</label></transition></template><system>system P;</system></nta>",
    "<nta><declaration>clock x; meta int[0,1] m = 0;</declaration><template><name>P</name>"
    "<location id=\"l0\"><name>L0</name><label kind=\"invariant\">x &lt;= 5</label></location>"
    "<location id=\"l1\"><name>L1</name><urgent/></location>"
    "<location id=\"l2\"><name>L2</name></location><init ref=\"l0\"/>"
    "<transition><source ref=\"l0\"/><target ref=\"l1\"/><label kind=\"guard\">x &gt;= 3</label>"
    "<label kind=\"assignment\">m = 0</label></transition>"
    "<transition><source ref=\"l0\"/><target ref=\"l1\"/>"
    "<label kind=\"assignment\">x = 0, m = 1</label></transition>"
    "<transition><source ref=\"l1\"/><target ref=\"l2\"/>"
    "<label kind=\"assignment\">m = m + 1</label></transition>"
    "<transition><source ref=\"l1\"/><target ref=\"l2\"/><label kind=\"guard\">x &gt;= 1</label>"
    "</transition><transition><source ref=\"l2\"/><target ref=\"l2\"/></transition></template>"
    "<system>system P;</system></nta>",
    "<nta><declaration>clock x, y; meta int[0,2] m = 1; int[0,1] v = 0;</declaration>"
    "<template><name>P2</name><location id=\"a\"><name>L0</name></location>"
    "<location id=\"b\"><name>L1</name></location><location id=\"c\"><name>L2</name></location>"
    "<init ref=\"a\"/><transition><source ref=\"a\"/><target ref=\"c\"/>"
    "<label kind=\"guard\">y &gt;= 1 &amp;&amp; v == 1</label></transition>"
    "<transition><source ref=\"a\"/><target ref=\"c\"/>"
    "<label kind=\"assignment\">m = m + 1</label></transition>"
    "<transition><source ref=\"c\"/><target ref=\"a\"/><label kind=\"guard\">x &gt;= 2</label>"
    "</transition></template><system>system P2;</system></nta>",
};

// The answers of the property's own search on the three models above
// (the first pass must not change them).
const std::vector<std::string> META_PROPERTIES[] = {
    {"E[] !P.Bad", "A<> P.Bad", "P.L0 --> P.Bad", "E<> deadlock"},
    {"E<> deadlock", "A[] !deadlock", "E[] !deadlock", "A<> deadlock"},
    {"E<> deadlock", "A[] !deadlock", "E[] !deadlock", "P2.L0 --> deadlock"},
};

// The generated network with guards m == k and updates m = m + 1 on some
// edges, from draws of its own.
Network withDecidingMetas(Network net, unsigned seed)
{
    std::mt19937 random(seed * 104729u + 3u);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    net.meta = true;
    for (regions::Process& process : net.processes)
        for (regions::Edge& edge : process.edges) {
            if (pick(0, 2) == 0)
                edge.metaEquals = pick(0, 2);
            edge.metaIncrement = pick(0, 2) == 0;
        }
    return net;
}

} // namespace

// Representations 0 and 1 under the settings of the seed: every answer
// (verdict, trace, reuse) with the first pass equals the one without it.
TEST_F(DeadlockOracle, MetaValuesThatDecideKeepTheSearchAlone)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> models;
    for (size_t k = 0; k < std::size(META_DECIDES); ++k)
        models.emplace_back(META_DECIDES[k], META_PROPERTIES[k]);
#ifdef NDEBUG
    constexpr unsigned GENERATED = 300;
#else
    constexpr unsigned GENERATED = 10;
#endif
    for (unsigned seed = 1; seed <= GENERATED; ++seed) {
        regions::Generator generate(seed, seed % 3 == 0 ? regions::LARGE : regions::SMALL, true);
        const Network net = withDecidingMetas(generate.network(), seed);
        std::vector<std::string> texts;
        for (const Formula& phi : {DEADLOCK, generate.formula(net, generate.size.depth)}) {
            const std::string p = regions::formulaText(phi);
            const std::string other = regions::formulaText(generate.formula(net, 1));
            for (const char* kind : {"E<> ", "A[] ", "E[] ", "A<> "})
                texts.push_back(kind + p);
            texts.push_back(other + " --> " + p);
        }
        models.emplace_back(regions::modelText(net), texts);
    }
    unsigned seed = 0;
    for (const auto& [xml, properties] : models) {
        ++seed;
        for (int representation = FIRST_COMPARED; representation <= REPRESENTATION_COMPACT;
             ++representation) {
            VerificationOptions options;
            options.representation = representation;
            options.order = static_cast<int>(seed % 2);
            options.reduction = static_cast<int>((seed / 2) % 3);
            options.reuse = seed % 4 == 1;
            options.trace = static_cast<int>((seed / 3) % 3);
            options.passedSize = 1 << 16;
            SCOPED_TRACE(::testing::Message()
                         << "model " << seed << " representation " << representation << " order "
                         << options.order << " reduction " << options.reduction << " reuse "
                         << options.reuse << " trace " << options.trace << "\n"
                         << xml);
            ModelChecker* checker = this->checker(xml, options);
            ASSERT_NE(checker, nullptr);
            std::vector<std::string> answers;
            for (const std::string& property : properties) {
                RecordingJob* j = job(checker, property);
                ASSERT_NE(j, nullptr);
                checker->modelCheck(j);
                answers.push_back(answerWithReuse(*checker, *j));
            }
            expectSameWithoutFirstPass(xml, options, seed, properties, answers);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
