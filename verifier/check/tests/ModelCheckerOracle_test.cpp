// Generated networks checked against two independent explorers: E<> of
// every location, E<> deadlock and A[] of clock bounds, and the deadlock
// atom with locations and clock bounds in E<> and A[]. Representations 0
// and 1 give the reference verdict; bit states and convex hulls answer M
// only where their approximation allows it. Every trace replays from the
// initial state to a goal state, shortest traces in the fewest steps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/regionOracle.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/search/tests/referenceExplorer.h"

namespace {

// The representations whose answers are compared with the first pass off;
// the checked build with sanitizers compares compact zones alone.
#ifdef NDEBUG
constexpr int FIRST_COMPARED = REPRESENTATION_DBM;
#else
constexpr int FIRST_COMPARED = REPRESENTATION_COMPACT;
#endif

using fixture::ClockConstraint;
using fixture::NetworkSpec;
using Rel = ClockConstraint::Relation;

constexpr int32_t MAX_CONSTANT = 3;

std::string locationName(int process, int location)
{
    return "L" + std::to_string(process) + "_" + std::to_string(location);
}

// 1 or 2 processes and clocks, constants up to 3, invariants, committed and
// urgent locations, an int and a handshake channel; no diagonals.
NetworkSpec generate(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    NetworkSpec n;
    const int clocks = pick(1, 2);
    n.clock("x");
    if (clocks == 2)
        n.clock("y");
    const int i = n.intVariable("i", 0, 2);
    const int processes = pick(1, 2);
    const int channel = processes == 2 ? n.channel("c") : -1;
    const Rel relations[] = {Rel::Less, Rel::LessEqual, Rel::Equal, Rel::GreaterEqual,
                             Rel::Greater};
    for (int p = 0; p < processes; ++p) {
        fixture::ProcessSpec& process = n.process("P" + std::to_string(p));
        const int locations = pick(2, 4);
        for (int l = 0; l < locations; ++l) {
            const int kind = pick(0, 7);
            std::vector<ClockConstraint> invariant;
            if (pick(0, 2) == 0)
                invariant.push_back({pick(0, clocks - 1), fixture::NO_CLOCK,
                                     pick(0, 1) ? Rel::LessEqual : Rel::Less, pick(1, 3)});
            process.location(locationName(p, l), kind == 0, kind == 1, invariant);
        }
        const int edges = pick(2, 5);
        for (int e = 0; e < edges; ++e) {
            fixture::EdgeSpec& edge = process.edge(pick(0, locations - 1), pick(0, locations - 1));
            const int guards = pick(0, 3) == 0 ? 2 : pick(0, 1);
            for (int g = 0; g < guards; ++g)
                edge.clockGuard.push_back(
                    {pick(0, clocks - 1), fixture::NO_CLOCK, relations[pick(0, 4)], pick(0, 3)});
            if (pick(0, 3) == 0)
                edge.guard = pick(0, 1) ? fixture::eq(fixture::var(i), pick(0, 2))
                                        : fixture::var(i) < pick(1, 2);
            if (channel >= 0 && pick(0, 3) == 0) {
                edge.channel = channel;
                edge.send = pick(0, 1) == 0;
            }
            if (pick(0, 3) == 0)
                edge.assignments.push_back(
                    {i, pick(0, 1) ? fixture::IntExpr(pick(0, 2)) : fixture::var(i) + 1});
            if (pick(0, 1) == 0)
                edge.resets.push_back({pick(0, clocks - 1), pick(0, 4) == 0 ? 1 : 0});
        }
    }
    return n;
}

// The network of the seed with the shapes that hide deadlocks added, from
// draws of their own: invariants bounding a clock that an edge out of the
// location resets while it waits for the other clock, and a location of an
// extra process entered with a reset into the invariant x <= 0, which
// stops time for every process.
NetworkSpec deadlockProne(unsigned seed)
{
    NetworkSpec n = generate(seed);
    std::mt19937 random(seed * 7919u + 17u);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    if (n.clocks.size() < 2)
        n.clock("y");
    for (fixture::ProcessSpec& process : n.processes) {
        const int count = static_cast<int>(process.locations.size());
        for (int l = 0; l < count; ++l) {
            if (pick(0, 1) == 0)
                continue;
            int bounded = pick(0, 1);
            if (process.locations[l].invariant.empty())
                process.locations[l].invariant.push_back({bounded, fixture::NO_CLOCK,
                                                          pick(0, 1) ? Rel::LessEqual : Rel::Less,
                                                          pick(1, 3)});
            else
                bounded = process.locations[l].invariant.front().x;
            fixture::EdgeSpec& wait = process.edge(l, pick(0, count - 1));
            wait.clockGuard.push_back({1 - bounded, fixture::NO_CLOCK,
                                       pick(0, 1) ? Rel::GreaterEqual : Rel::Greater, pick(1, 3)});
            wait.resets.push_back({bounded, 0});
        }
        // A way to set the clocks apart, as the first shape needs.
        if (pick(0, 1) == 0)
            process.edge(pick(0, count - 1), pick(0, count - 1)).resets.push_back({pick(0, 1), 0});
    }
    if (pick(0, 1) == 0) {
        fixture::ProcessSpec& stopper = n.process("Q");
        stopper.location("Q_0");
        const int stop =
            stopper.location("Q_1", false, false, {{0, fixture::NO_CLOCK, Rel::LessEqual, 0}});
        fixture::EdgeSpec& enter = stopper.edge(0, stop);
        enter.clockGuard.push_back({1, fixture::NO_CLOCK, Rel::GreaterEqual, pick(0, 2)});
        enter.resets.push_back({0, 0});
    }
    return n;
}

struct Property
{
    std::string text;
    bool holds;           // the reference verdict
    int fewestSteps = -1; // E<> of a location: the shortest witness
};

std::vector<Property> properties(const NetworkSpec& n, const regionoracle::Facts& facts)
{
    std::vector<Property> out;
    for (size_t p = 0; p < n.processes.size(); ++p)
        for (size_t l = 0; l < n.processes[p].locations.size(); ++l) {
            const int steps = facts.fewestSteps[p][l];
            out.push_back({"E<> " + n.processes[p].name + "." + n.processes[p].locations[l].name,
                           steps >= 0, steps});
        }
    out.push_back({"E<> deadlock", facts.deadlock});
    // The atom with locations and clock bounds, in both kinds.
    auto some = [&facts](auto test) {
        for (const regionoracle::Facts::Reached& r : facts.reached)
            if (test(r))
                return true;
        return false;
    };
    for (size_t p = 0; p < n.processes.size(); ++p)
        for (size_t l = 0; l < n.processes[p].locations.size(); ++l) {
            const std::string at = n.processes[p].name + "." + n.processes[p].locations[l].name;
            const bool dead = some([&](const auto& r) {
                return r.deadlocked && r.locations[p] == static_cast<int32_t>(l);
            });
            const bool live = some([&](const auto& r) {
                return !r.deadlocked && r.locations[p] == static_cast<int32_t>(l);
            });
            out.push_back({"E<> " + at + " && deadlock", dead});
            out.push_back({"A[] " + at + " imply deadlock", !live});
        }
    for (size_t k = 0; k < n.clocks.size(); ++k)
        for (int c : {0, 1, 2}) {
            const std::string bound = std::to_string(c);
            // The regions' values decide the bounds on integer constants.
            const bool deadAbove =
                some([&](const auto& r) { return r.deadlocked && r.scaled[k] > 6 * c; });
            const bool liveFrom =
                some([&](const auto& r) { return !r.deadlocked && r.scaled[k] >= 6 * c; });
            out.push_back({"E<> deadlock && " + n.clocks[k] + " > " + bound, deadAbove});
            out.push_back({"A[] !deadlock || " + n.clocks[k] + " <= " + bound, !deadAbove});
            out.push_back({"E<> !deadlock && " + n.clocks[k] + " >= " + bound, liveFrom});
        }
    for (size_t k = 0; k < n.clocks.size(); ++k) {
        const int32_t largest = facts.largestScaled[k];
        for (int c : {1, 2})
            out.push_back({"A[] " + n.clocks[k] + " <= " + std::to_string(c), largest <= 6 * c});
        out.push_back({"A[] " + n.clocks[k] + " < 3", largest < 18});
    }
    return out;
}

// Properties over parts that cannot be evaluated where i is 0 (a division
// by i), each beside its negation: the part counts as false there and a
// not above it as true, the clock-free part as a whole (evaluated left to
// right, && stopping at a false left side).
std::vector<Property> failingProperties(const NetworkSpec& n, const regionoracle::Facts& facts)
{
    using Reached = regionoracle::Facts::Reached;
    std::vector<Property> out;
    auto some = [&facts](auto test) {
        for (const Reached& r : facts.reached)
            if (test(r))
                return true;
        return false;
    };
    // Both kinds of `text` and of its negation, given where it holds.
    auto add = [&](const std::string& text, const std::function<bool(const Reached&)>& holds) {
        const bool somewhere = some(holds);
        const bool everywhere = !some([&](const Reached& r) { return !holds(r); });
        out.push_back({"E<> " + text, somewhere});
        out.push_back({"A[] " + text, everywhere});
        out.push_back({"E<> not (" + text + ")", !everywhere});
        out.push_back({"A[] not (" + text + ")", !somewhere});
    };
    auto i = [](const Reached& r) { return r.integers[0]; };
    // The checked build with sanitizers takes the bound 1 alone.
#ifdef NDEBUG
    const std::vector<int> constants{1, 2};
#else
    const std::vector<int> constants{1};
#endif
    for (size_t k = 0; k < n.clocks.size(); ++k)
        for (int c : constants) {
            const std::string x = n.clocks[k];
            const std::string by = std::to_string(c) + " / i";
            // x <= c / i as the regions' values decide it, false at i = 0.
            auto below = [=](const Reached& r) {
                return i(r) != 0 && r.scaled[k] <= 6 * (c / i(r));
            };
            add(x + " <= " + by, below);
            add("not (" + x + " > " + by + ") and " + x + " >= 1", [=](const Reached& r) {
                return (i(r) == 0 || r.scaled[k] <= 6 * (c / i(r))) && r.scaled[k] >= 6;
            });
            add("deadlock or " + x + " <= " + by,
                [=](const Reached& r) { return r.deadlocked || below(r); });
        }
    for (size_t p = 0; p < n.processes.size(); ++p)
        for (size_t l = 0; l < n.processes[p].locations.size(); ++l) {
            const std::string at = n.processes[p].name + "." + n.processes[p].locations[l].name;
            auto there = [=](const Reached& r) { return r.locations[p] == int32_t(l); };
            // One clock-free part each; the first fails only where it is at L.
            add("(" + at + " && 2 / i == 1)",
                [=](const Reached& r) { return there(r) && i(r) != 0 && 2 / i(r) == 1; });
            add("(2 / i == 1 || " + at + ")",
                [=](const Reached& r) { return i(r) != 0 && (2 / i(r) == 1 || there(r)); });
            add("deadlock and not (2 / i == 2 && " + at + ")", [=](const Reached& r) {
                return r.deadlocked && !(i(r) != 0 && 2 / i(r) == 2 && there(r));
            });
        }
    return out;
}

// The verdicts a representation may give for the reference verdict.
std::set<std::string> allowed(int representation, bool existential, bool holds)
{
    const std::string exact = holds ? "T" : "F";
    // Found: the state E<> looks for, or the counterexample of A[].
    const bool found = existential == holds;
    if (representation <= REPRESENTATION_COMPACT)
        return {exact};
    if (representation == REPRESENTATION_BIT_STATE) // under-approximation: not found is M
        return found ? std::set<std::string>{exact, "M"} : std::set<std::string>{"M"};
    return found ? std::set<std::string>{"M"} : std::set<std::string>{exact, "M"};
}

struct Counts
{
    int checks = 0;
    int traces = 0;
    int shortest = 0;
    // Properties the model checker's first pass decided, finding nothing
    // or a find confirmed on its own exact path, and those it handed on to
    // the property's own search.
    int decided = 0;
    int confirmed = 0;
    int fellBack = 0;
};

class ModelCheckerOracle : public CheckerFixture
{
protected:
    using Properties = std::vector<Property> (*)(const NetworkSpec&, const regionoracle::Facts&);
    // The networks of seeds 1 to last, each under every representation.
    void checkSeeds(NetworkSpec (*make)(unsigned), unsigned last, Counts& counts,
                    Properties of = &properties, unsigned first = 1);
};

void ModelCheckerOracle::checkSeeds(NetworkSpec (*make)(unsigned), unsigned last, Counts& counts,
                                    Properties of, unsigned first)
{
    int& checks = counts.checks;
    int& traces = counts.traces;
    int& shortest = counts.shortest;
    for (unsigned seed = first; seed <= last; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const NetworkSpec network = make(seed);
        const regionoracle::Facts facts = regionoracle::explore(network, MAX_CONSTANT);

        // The two explorers agree on the locations reached.
        oracle::ReferenceExplorer reference(network);
        reference.explore();
        for (size_t p = 0; p < network.processes.size(); ++p)
            for (size_t l = 0; l < network.processes[p].locations.size(); ++l)
                ASSERT_EQ(reference.reaches([&](const oracle::Discrete& d) {
                    return d[p] == static_cast<int32_t>(l);
                }),
                          facts.fewestSteps[p][l] >= 0)
                    << "process " << p << " location " << l;

        const std::string document = fixture::modelDocument(network);
        const std::vector<Property> checked = of(network, facts);
        for (int representation = 0; representation <= 3; ++representation) {
            VerificationOptions options;
            options.representation = representation;
            options.order = static_cast<int>(seed % 3);
            options.reduction = static_cast<int>((seed / 3) % 3);
            options.reuse = seed % 2 == 0;
            options.trace = static_cast<int>((seed / 2) % 3);
            options.passedSize = 1 << 16;
            SCOPED_TRACE("representation " + std::to_string(representation) + " order " +
                         std::to_string(options.order) + " reduction " +
                         std::to_string(options.reduction) + " reuse " +
                         std::to_string(options.reuse) + " trace " + std::to_string(options.trace));
            srand48(seed);
            ModelChecker* checker = this->checker(document, options);
            ASSERT_NE(checker, nullptr) << document;
            std::vector<std::string> answers;
            for (const Property& property : checked) {
                SCOPED_TRACE(property.text);
                RecordingJob* j = job(checker, property.text);
                ASSERT_NE(j, nullptr);
                checker->modelCheck(j);
                ++checks;
                const ModelChecker::FirstPass& first = checker->getFirstPass();
                counts.decided += first.ran && !first.found ? 1 : 0;
                counts.confirmed += first.confirmed ? 1 : 0;
                counts.fellBack += first.ran && first.found && !first.confirmed ? 1 : 0;
                // A confirmed find answers alone, without a trace asked for,
                // and only as a find.
                if (first.confirmed) {
                    EXPECT_EQ(options.trace, TRACE_NONE);
                    EXPECT_EQ(verdictLetter(j->lastStatus()), j->type == E_DIAMOND ? "T" : "F");
                }
                // Whether it continued the kept search is part of the answer.
                answers.push_back(answerWithReuse(*checker, *j));
                const bool existential = j->type == E_DIAMOND;
                const std::string verdict = verdictLetter(j->lastStatus());
                const std::set<std::string> expected =
                    allowed(representation, existential, property.holds);
                EXPECT_TRUE(expected.count(verdict)) << verdict << "\n" << document;
                if (j->traceCalls == 0)
                    continue;

                // Replayed from the initial state, the trace ends in a goal.
                ++traces;
                base::Pointer<TCTLExpression> goal = checker->compileTCTLExpression(j);
                if (!existential)
                    goal = goal->negate();
                GlobalState* start = checker->getInitial();
                base::Pointer<Path> leaf;
                EXPECT_NO_THROW(leaf = checker->buildPath(start, j->tail, goal)) << document;
                start->release();
                if (!leaf)
                    continue;
                int steps = 0;
                for (const Path* node = leaf.get(); node->parent; node = node->parent.get())
                    ++steps;
                EXPECT_EQ(steps, j->tail->getLength());
                if (options.trace == TRACE_SHORTEST && property.fewestSteps >= 0) {
                    ++shortest;
                    EXPECT_EQ(steps, property.fewestSteps) << document;
                }
            }
            systems.clear();
            if (representation > REPRESENTATION_COMPACT || representation < FIRST_COMPARED)
                continue;
            // Without the first pass every verdict and trace is the same.
            std::vector<std::string> texts;
            for (const Property& property : checked)
                texts.push_back(property.text);
            expectSameWithoutFirstPass(document, options, seed, texts, answers);
        }
    }
}

// The checked build with sanitizers runs a fifth of the networks: every
// check's state sets map and poison their pools page by page there.
#ifdef NDEBUG
constexpr unsigned GENERATED_MODELS = 300;
#else
constexpr unsigned GENERATED_MODELS = 60;
#endif

TEST_F(ModelCheckerOracle, GeneratedModelsAgreeWithTheReference)
{
    Counts counts;
    checkSeeds(&generate, GENERATED_MODELS, counts);
    const int checks = counts.checks, traces = counts.traces, shortest = counts.shortest;
    // The run exercised what it claims to.
    const int models = static_cast<int>(GENERATED_MODELS);
    EXPECT_GT(checks, models * 100 / 3);
    EXPECT_GT(traces, models * 10 / 3);
    EXPECT_GT(shortest, models * 2 / 3);
    std::cout << checks << " checks, " << traces << " traces replayed, " << shortest
              << " shortest\n";
}

// The same over networks built to hide deadlocks, so that the deadlock
// atom is decided where stepping back over a reset or another process's
// invariant matters. The checked build with sanitizers runs a few.
#ifdef NDEBUG
constexpr unsigned PRONE_MODELS = 200;
#else
constexpr unsigned PRONE_MODELS = 25;
#endif

TEST_F(ModelCheckerOracle, DeadlockProneModelsAgreeWithTheReference)
{
    Counts counts;
    checkSeeds(&deadlockProne, PRONE_MODELS, counts);
    EXPECT_GT(counts.checks, static_cast<int>(PRONE_MODELS) * 50);
    EXPECT_GT(counts.traces, static_cast<int>(PRONE_MODELS) * 5);
    EXPECT_GT(counts.decided, 0);
    EXPECT_GT(counts.confirmed, 0);
    EXPECT_GT(counts.fellBack, 0);
    std::cout << counts.checks << " checks, " << counts.traces << " traces replayed, "
              << counts.decided << " decided by the first pass, " << counts.confirmed
              << " confirmed finds, " << counts.fellBack << " handed on\n";
}

// A user's negation above parts that cannot be evaluated, on the generated
// networks of seeds 1 to 100; the checked build with sanitizers runs seed 2
// alone (with a trace).
#ifdef NDEBUG
constexpr unsigned FAILING_FIRST = 1, FAILING_LAST = 100;
#else
constexpr unsigned FAILING_FIRST = 2, FAILING_LAST = 2;
#endif

TEST_F(ModelCheckerOracle, NegationsAboveFailingPartsAgreeWithTheReference)
{
    Counts counts;
    checkSeeds(&generate, FAILING_LAST, counts, &failingProperties, FAILING_FIRST);
    const int models = static_cast<int>(FAILING_LAST - FAILING_FIRST + 1);
    EXPECT_GT(counts.checks, models * 4 * 30);
    EXPECT_GT(counts.traces, models * 10);
    std::cout << counts.checks << " checks, " << counts.traces << " traces replayed\n";
}

} // namespace
