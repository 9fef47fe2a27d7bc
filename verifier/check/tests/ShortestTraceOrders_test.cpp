// Shortest and fastest traces under every search order. On generated
// networks the depth-first orders give the verdict of the exact region
// graph and traces of its fewest actions, as breadth first does, and
// fastest traces of the elapsed time breadth first finds. On Fischer's
// protocol they explore about as many states as breadth first: taken from a
// stack, a state was explored again each time a shorter or faster way to it
// turned up.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "verifier/check/CostFunctions.h"
#include "verifier/check/replay/Path.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/countingStage.h"
#include "verifier/check/tests/regionGraph.h"
#include "verifier/check/tests/regionNetworks.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/search/tests/oracleModels.h"

namespace {

using regions::Formula;

struct Outcome
{
    std::string verdict;
    int steps = -1; // of the trace, -1 without one
    int time = -1;  // elapsed along the replayed trace of an E<>, -1 without one
};

class ShortestTraceOrders : public CheckerFixture
{
protected:
    Outcome check(ModelChecker* checker, const std::string& property)
    {
        Outcome outcome;
        RecordingJob* j = job(checker, property);
        if (j == nullptr)
            return outcome;
        checker->modelCheck(j);
        outcome.verdict = verdictLetter(j->lastStatus());
        if (j->traceCalls > 0)
            outcome.steps = j->tail->getLength();
        if (j->traceCalls > 0 && tauClock >= 0 && property.rfind("E<>", 0) == 0) {
            GlobalState* start = checker->getInitial();
            base::Pointer<Path> leaf =
                checker->buildPath(start, j->tail, checker->compileTCTLExpression(j));
            start->release();
            if (leaf)
                outcome.time = CostFunctions::tauCost(leaf->state);
        }
        return outcome;
    }
};

// Generated networks of up to two and of up to three processes: E<> of
// every location and E<> and A[] of drawn formulas, each under the three
// orders. The checked build with sanitizers runs a few.
#ifdef NDEBUG
constexpr unsigned SMALL_NETWORKS = 150;
constexpr unsigned LARGE_NETWORKS = 150;
#else
constexpr unsigned SMALL_NETWORKS = 20;
constexpr unsigned LARGE_NETWORKS = 20;
#endif

TEST_F(ShortestTraceOrders, EveryOrderGivesTheFewestStepsOfTheRegionGraph)
{
    std::vector<std::pair<unsigned, regions::Size>> seeds;
    for (unsigned seed = 1; seed <= SMALL_NETWORKS; ++seed)
        seeds.emplace_back(seed, regions::SMALL);
    for (unsigned seed = 1; seed <= LARGE_NETWORKS; ++seed)
        seeds.emplace_back(seed, regions::LARGE);
    int checks = 0, traces = 0, longer = 0;
    for (auto [seed, size] : seeds) {
        regions::Generator generate(seed, size);
        const regions::Network net = generate.network();
        struct Query
        {
            std::string text;
            bool holds;
            int fewest; // steps of the shortest witness or counterexample, -1 for none
        };
        // Every location, and every location with each value of the
        // integer and with every location of the next process: goals
        // further away.
        std::vector<Formula> goals;
        auto at = [](size_t p, size_t l) {
            Formula f;
            f.kind = Formula::At;
            f.process = static_cast<int>(p);
            f.location = static_cast<int>(l);
            return f;
        };
        auto both = [](const Formula& a, const Formula& b) {
            Formula f;
            f.kind = Formula::And;
            f.operands = {a, b};
            return f;
        };
        for (size_t p = 0; p < net.processes.size(); ++p)
            for (size_t l = 0; l < net.processes[p].locations.size(); ++l) {
                goals.push_back(at(p, l));
                for (int value = 1; value <= 2; ++value) {
                    Formula equals;
                    equals.kind = Formula::IntEquals;
                    equals.value = value;
                    goals.push_back(both(at(p, l), equals));
                }
                if (p + 1 < net.processes.size())
                    for (size_t m = 0; m < net.processes[p + 1].locations.size(); ++m)
                        goals.push_back(both(at(p, l), at(p + 1, m)));
            }
        const Formula drawn[] = {generate.formula(net, size.depth),
                                 generate.formula(net, size.depth)};
        int largest = std::max(regions::largestConstant(net), 1);
        for (const Formula& f : drawn)
            largest = std::max(largest, regions::largestConstant(f));
        const regions::RegionGraph graph(net, largest);
        std::vector<Query> queries;
        // Goals the initial state meets tell the orders apart in nothing.
        for (const Formula& goal : goals) {
            const int fewest = graph.fewestActions(goal);
            if (fewest != 0)
                queries.push_back({"E<> " + regions::formulaText(goal), fewest >= 0, fewest});
        }
        for (const Formula& f : drawn) {
            const int fewest = graph.fewestActions(f);
            if (fewest != 0)
                queries.push_back({"E<> " + regions::formulaText(f), fewest >= 0, fewest});
            Formula negated;
            negated.kind = Formula::Not;
            negated.operands = {f};
            const int counter = graph.fewestActions(negated);
            if (counter != 0)
                queries.push_back({"A[] " + regions::formulaText(f), counter < 0, counter});
        }

        const std::string xml = regions::modelText(net);
        for (int order = 0; order <= 2; ++order) {
            VerificationOptions options;
            options.order = order;
            options.trace = TRACE_SHORTEST;
            options.representation = static_cast<int>(seed % 2);
            options.reduction = static_cast<int>((seed / 2) % 3);
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << " processes " << net.processes.size() << " order "
                         << order << " representation " << options.representation << " reduction "
                         << options.reduction << "\n"
                         << xml);
            srand48(seed);
            ModelChecker* checker = this->checker(xml, options);
            ASSERT_NE(checker, nullptr);
            for (const Query& query : queries) {
                SCOPED_TRACE(query.text);
                const Outcome outcome = check(checker, query.text);
                ++checks;
                ASSERT_EQ(outcome.verdict, query.holds ? "T" : "F");
                // A witness of E<>, a counterexample of A[].
                ASSERT_EQ(outcome.steps, query.fewest);
                traces += outcome.steps >= 0 ? 1 : 0;
                longer += outcome.steps >= 2 ? 1 : 0;
            }
            systems.clear();
        }
    }
    // Traces were compared, and not only one-step ones.
    EXPECT_GT(traces, checks / 12);
    EXPECT_GT(longer, traces / 5);
    std::cout << checks << " checks, " << traces << " traces, " << longer
              << " of two steps or more\n";
}

// Fastest traces on generated networks: E<> of locations and drawn goals
// under the three orders, the verdict the region graph's, and the elapsed time of the
// replayed witness the same under every order (the region graph keeps no
// elapsed time, so breadth first gives the time the others must meet).
#ifdef NDEBUG
constexpr unsigned FASTEST_NETWORKS = 80;
#else
constexpr unsigned FASTEST_NETWORKS = 20;
#endif

TEST_F(ShortestTraceOrders, EveryOrderGivesTheTimeOfBreadthFirstFastestTraces)
{
    int checks = 0, timed = 0;
    for (unsigned seed = 1; seed <= 2 * FASTEST_NETWORKS; ++seed) {
        const regions::Size size = seed <= FASTEST_NETWORKS ? regions::SMALL : regions::LARGE;
        regions::Generator generate(seed, size);
        const regions::Network net = generate.network();
        // Every location, alone, with a value of the integer and with each
        // location of the next process, and a drawn formula.
        std::vector<Formula> goals{generate.formula(net, size.depth)};
        for (size_t p = 0; p < net.processes.size(); ++p)
            for (size_t l = 0; l < net.processes[p].locations.size(); ++l) {
                Formula at;
                at.kind = Formula::At;
                at.process = static_cast<int>(p);
                at.location = static_cast<int>(l);
                goals.push_back(at);
                Formula both;
                both.kind = Formula::And;
                both.operands = {at, Formula()};
                both.operands[1].kind = Formula::IntEquals;
                both.operands[1].value = 1;
                goals.push_back(both);
                if (p + 1 < net.processes.size())
                    for (size_t m = 0; m < net.processes[p + 1].locations.size(); ++m) {
                        both.operands[1] = at;
                        both.operands[1].process = static_cast<int>(p + 1);
                        both.operands[1].location = static_cast<int>(m);
                        goals.push_back(both);
                    }
            }
        int largest = std::max(regions::largestConstant(net), 1);
        largest = std::max(largest, regions::largestConstant(goals.front()));
        const regions::RegionGraph graph(net, largest);
        std::vector<std::pair<std::string, bool>> queries;
        for (const Formula& goal : goals)
            if (graph.fewestActions(goal) != 0)
                queries.emplace_back("E<> " + regions::formulaText(goal), graph.reaches(goal));
        const std::string xml = regions::modelText(net);
        std::vector<int> times(queries.size(), -1);
        for (int order = 0; order <= 2; ++order) {
            VerificationOptions options;
            options.order = order;
            options.trace = TRACE_FASTEST;
            options.representation = static_cast<int>(seed % 2);
            options.reduction = static_cast<int>((seed / 2) % 3);
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << " order " << order << " representation "
                         << options.representation << " reduction " << options.reduction << "\n"
                         << xml);
            srand48(seed);
            ModelChecker* checker = this->checker(xml, options);
            ASSERT_NE(checker, nullptr);
            for (size_t q = 0; q < queries.size(); ++q) {
                SCOPED_TRACE(queries[q].first);
                const Outcome outcome = check(checker, queries[q].first);
                ++checks;
                ASSERT_EQ(outcome.verdict, queries[q].second ? "T" : "F");
                ASSERT_EQ(outcome.time >= 0, queries[q].second);
                if (order == 0)
                    times[q] = outcome.time;
                else
                    ASSERT_EQ(outcome.time, times[q]);
                timed += outcome.time > 0 ? 1 : 0;
            }
            systems.clear();
        }
    }
    // Witnesses that take time were compared, not only immediate ones (most
    // goals of these networks are reached without delay: one in 40 to 60).
    EXPECT_GE(timed, static_cast<int>(FASTEST_NETWORKS / 4));
    std::cout << checks << " checks, " << timed << " witnesses taking time\n";
}

// Fischer's protocol for four processes with delay 10: the whole state
// space (the A[] holds), or the states up to the depth or time of a
// shortest or fastest witness or counterexample. A stack explored 3 to 20
// times as many states as breadth first on these rows for shortest traces,
// up to 30 times for fastest ones.
TEST_F(ShortestTraceOrders, DepthFirstExploresAboutAsManyStatesAsBreadthFirst)
{
    const struct
    {
        bool faulty;
        const char* property;
        const char* verdict;
    } rows[] = {
        {false, "A[] !(P1.cs1 && P2.cs2)", "T"},
        {false, "E<> P1.cs1 && P2.wait2 && P3.wait3 && P4.wait4", "T"},
        {true, "A[] !(P1.cs1 && P2.cs2 && P3.cs3)", "F"},
    };
    for (int trace : {TRACE_SHORTEST, TRACE_FASTEST})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.property) + (row.faulty ? " faulty" : "") + " trace " +
                         std::to_string(trace));
            const std::string xml = fixture::modelDocument(models::fischer(4, row.faulty, 10));
            long breadthFirst = 0;
            Outcome first;
            for (int order = 0; order <= 2; ++order) {
                SCOPED_TRACE("order " + std::to_string(order));
                VerificationOptions options;
                options.order = order;
                options.trace = trace;
                srand48(7);
                ModelChecker* checker = this->checker(xml, options);
                ASSERT_NE(checker, nullptr);
                countSearches(checker);
                const Outcome outcome = check(checker, row.property);
                EXPECT_EQ(outcome.verdict, row.verdict);
                if (order == 0) {
                    breadthFirst = stageCounts.explored;
                    first = outcome;
                    EXPECT_GT(breadthFirst, 200);
                } else {
                    EXPECT_LE(stageCounts.explored, 2 * breadthFirst)
                        << "breadth first " << breadthFirst;
                    if (trace == TRACE_SHORTEST)
                        EXPECT_EQ(outcome.steps, first.steps);
                    else
                        EXPECT_EQ(outcome.time, first.time);
                }
                systems.clear();
            }
        }
}

} // namespace
