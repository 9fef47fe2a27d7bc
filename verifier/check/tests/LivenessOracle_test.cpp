// E[], A<> and --> on generated networks against the exact region graph:
// representations 0 and 1 give its answer, 2 and 3 never contradict it,
// and every witness replays and passes the witness test; also on networks
// whose meta updates fail.

#include <gtest/gtest.h>

#include <exception>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/regionGraph.h"
#include "verifier/check/tests/regionNetworks.h"

namespace {

using regions::Bound;
using regions::Formula;
using regions::Rel;
using regions::Generator;
using regions::Size;
using regions::SMALL;
using regions::LARGE;

// Small networks of seeds 1 to 800, large ones of seeds 1 to 100 and of
// those that once showed a fault: 495 (an instant piece of a condition
// whose transitions open only after a delay) and 4904 (a reset that hides
// the invariant bounding the way to a guard).
// The checked build with sanitizers runs a few of them.
#ifdef NDEBUG
constexpr unsigned SMALL_MODELS = 800;
constexpr unsigned LARGE_MODELS = 100;
#else
constexpr unsigned SMALL_MODELS = 50;
constexpr unsigned LARGE_MODELS = 8;
#endif
constexpr unsigned REGRESSIONS[] = {495, 4904};

// Networks with a meta variable whose updates may leave its range or
// divide by zero: such a successor is dropped, by the successor filters,
// the deadlock detector and the loop test alike. Whether an update fails
// depends on i only: metas are not part of the state, so a failure that
// depended on an earlier meta value would have no one answer to compare
// with.
#ifdef NDEBUG
constexpr unsigned META_SMALL_MODELS = 400;
constexpr unsigned META_LARGE_MODELS = 50;
#else
constexpr unsigned META_SMALL_MODELS = 2;
constexpr unsigned META_LARGE_MODELS = 0;
#endif

class Oracle : public ModelFixture
{
protected:
    // Checks E[], A<> and --> of four formula draws on each network.
    void checkSeeds(unsigned small, unsigned large, const std::vector<unsigned>& regressions,
                    bool metaUpdates)
    {
        std::vector<std::pair<unsigned, Size>> seeds;
        for (unsigned seed = 1; seed <= small; ++seed)
            seeds.emplace_back(seed, SMALL);
        for (unsigned seed = 1; seed <= large; ++seed)
            seeds.emplace_back(seed, LARGE);
        for (unsigned seed : regressions)
            seeds.emplace_back(seed, LARGE);
        for (auto [seed, size] : seeds) {
            Generator generate(seed, size, false, false, metaUpdates);
            const regions::Network net = generate.network();
            const std::string xml = regions::modelText(net);
            TavrinSystem* system = activate(xml);
            ASSERT_NE(system, nullptr) << xml;
            for (int round = 0; round < 4; ++round) {
                // The last round: a conjunction of the deadlock atom, a
                // location and a disjunction of clock bounds.
                const Formula phi = round < 3 ? generate.formula(net, generate.size.depth)
                                              : generate.guardedDisjunction(net);
                const Formula other = generate.formula(net, generate.size.depth);
                checkFormulas(*system, net, xml, seed, phi, other);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            systems.clear();
        }
    }

    void checkFormulas(TavrinSystem& system, const regions::Network& net, const std::string& xml,
                       unsigned seed, const Formula& phi, const Formula& other)
    {
        const int largest = std::max({regions::largestConstant(net), regions::largestConstant(phi),
                                      regions::largestConstant(other), 1});
        const regions::RegionGraph graph(net, largest);
        struct Query
        {
            std::string text;
            bool holds;
        };
        Formula notPhi;
        notPhi.kind = Formula::Not;
        notPhi.operands = {phi};
        const Query queries[] = {
            {"E[] " + regions::formulaText(phi), graph.existsAlways(phi)},
            {"A<> " + regions::formulaText(phi), !graph.existsAlways(notPhi)},
            {regions::formulaText(other) + " --> " + regions::formulaText(phi),
             graph.leadsTo(other, phi)},
        };
        for (const Query& query : queries) {
            const char exact = query.holds ? 'T' : 'F';
            holding += query.holds ? 1 : 0;
            ++checked;
            for (int representation = 0; representation <= 3; ++representation) {
                for (int order = 0; order <= 1; ++order) {
                    live::CheckOptions options;
                    options.representation = representation;
                    options.order = order;
                    SCOPED_TRACE(::testing::Message()
                                 << "seed " << seed << " " << query.text << " rep "
                                 << representation << " order " << order << "\n"
                                 << xml);
                    live::CheckOutcome outcome;
                    try {
                        outcome = live::check(system, query.text, options);
                    } catch (const std::exception& failure) {
                        FAIL() << "thrown: " << failure.what();
                    }
                    if (representation <= 1) {
                        ASSERT_EQ(outcome.verdict, exact);
                    } else {
                        ASSERT_TRUE(outcome.verdict == exact || outcome.verdict == 'M')
                            << outcome.verdict;
                    }
                    if (outcome.found && representation != 3) {
                        ASSERT_EQ(live::replayWitness(system, outcome), "");
                    }
                }
            }
        }
    }

    // Both answers occur often enough for the comparison to mean something.
    void expectBothAnswers() const
    {
        EXPECT_GT(holding, checked / 5);
        EXPECT_LT(holding, checked - checked / 5);
    }

    int checked = 0, holding = 0;
};

TEST_F(Oracle, VerdictsOfTheRegionGraph)
{
    checkSeeds(SMALL_MODELS, LARGE_MODELS,
               std::vector<unsigned>(std::begin(REGRESSIONS), std::end(REGRESSIONS)), false);
    expectBothAnswers();
}

TEST_F(Oracle, MetaUpdatesThatCannotBeEvaluatedDropTheirSuccessor)
{
    checkSeeds(META_SMALL_MODELS, META_LARGE_MODELS, {}, true);
    expectBothAnswers();
}

} // namespace
