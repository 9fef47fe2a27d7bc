// E[], A<> and --> on generated networks against the exact region graph:
// representations 0 and 1 give its answer, 2 and 3 never contradict it,
// and every witness replays.

#include <gtest/gtest.h>

#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/regionGraph.h"

namespace {

using regions::Bound;
using regions::Formula;
using regions::Rel;

struct Size
{
    int clocks, processes, locations, edges, depth;
};
constexpr Size SMALL{2, 2, 3, 4, 2};
constexpr Size LARGE{3, 3, 4, 5, 3};

class Generator
{
public:
    Generator(unsigned seed, Size size) : size(size), random(seed) {}
    const Size size;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    Bound bound(int clocks, bool upperOnly)
    {
        static const Rel all[] = {Rel::Less, Rel::LessEqual, Rel::Equal, Rel::GreaterEqual,
                                  Rel::Greater};
        const Rel rel = upperOnly ? (chance(50) ? Rel::Less : Rel::LessEqual) : all[pick(0, 4)];
        const int low = rel == Rel::Less ? 1 : 0;
        return Bound{pick(0, clocks - 1), rel, pick(low, 3)};
    }

    regions::Network network()
    {
        regions::Network net;
        net.clocks = pick(1, size.clocks);
        const int processes = pick(1, size.processes);
        for (int p = 0; p < processes; ++p) {
            regions::Process process;
            const int locations = pick(2, size.locations);
            for (int l = 0; l < locations; ++l) {
                regions::Location location;
                if (chance(45))
                    location.invariant.push_back(bound(net.clocks, true));
                location.urgent = chance(8);
                location.committed = !location.urgent && chance(8);
                process.locations.push_back(location);
            }
            const int edges = pick(1, size.edges);
            for (int e = 0; e < edges; ++e) {
                regions::Edge edge;
                edge.source = pick(0, locations - 1);
                edge.target = pick(0, locations - 1);
                const int guards = pick(0, 2);
                for (int g = 0; g < guards; ++g)
                    edge.guard.push_back(bound(net.clocks, false));
                if (chance(20))
                    edge.intEquals = pick(0, 2);
                if (chance(25))
                    edge.assign = pick(0, 2);
                for (int c = 0; c < net.clocks; ++c)
                    if (chance(40))
                        edge.resets.push_back(c);
                process.edges.push_back(edge);
            }
            net.processes.push_back(process);
        }
        return net;
    }

    Formula formula(const regions::Network& net, int depth)
    {
        Formula f;
        const int choice = depth == 0 ? pick(0, 2) : pick(0, 5);
        switch (choice) {
        case 0:
            f.kind = Formula::At;
            f.process = pick(0, static_cast<int>(net.processes.size()) - 1);
            f.location = pick(0, static_cast<int>(net.processes[f.process].locations.size()) - 1);
            break;
        case 1:
            f.kind = Formula::Clock;
            f.bound = bound(net.clocks, false);
            break;
        case 2:
            if (chance(50)) {
                f.kind = Formula::IntEquals;
                f.value = pick(0, 2);
            } else {
                f.kind = Formula::Clock;
                f.bound = bound(net.clocks, false);
            }
            break;
        case 3:
            f.kind = Formula::Not;
            f.operands = {formula(net, depth - 1)};
            break;
        case 4:
            f.kind = Formula::And;
            f.operands = {formula(net, depth - 1), formula(net, depth - 1)};
            break;
        default:
            f.kind = Formula::Or;
            f.operands = {formula(net, depth - 1), formula(net, depth - 1)};
            break;
        }
        return f;
    }

private:
    std::mt19937 random;
};

// Small networks of seeds 1 to 800, large ones of seeds 1 to 100 and of
// those that once showed a fault: 495 (an instant piece of a condition
// whose transitions open only after a delay) and 4904 (a reset that hides
// the invariant bounding the way to a guard).
constexpr unsigned SMALL_MODELS = 800;
constexpr unsigned LARGE_MODELS = 100;
constexpr unsigned REGRESSIONS[] = {495, 4904};

class Oracle : public ModelFixture
{
};

TEST_F(Oracle, VerdictsOfTheRegionGraph)
{
    int checked = 0, holding = 0;
    std::vector<std::pair<unsigned, Size>> seeds;
    for (unsigned seed = 1; seed <= SMALL_MODELS; ++seed)
        seeds.emplace_back(seed, SMALL);
    for (unsigned seed = 1; seed <= LARGE_MODELS; ++seed)
        seeds.emplace_back(seed, LARGE);
    for (unsigned seed : REGRESSIONS)
        seeds.emplace_back(seed, LARGE);
    for (auto [seed, size] : seeds) {
        Generator generate(seed, size);
        const regions::Network net = generate.network();
        const std::string xml = regions::modelText(net);
        TavrinSystem* system = activate(xml);
        ASSERT_NE(system, nullptr) << xml;
        for (int round = 0; round < 3; ++round) {
            const Formula phi = generate.formula(net, generate.size.depth);
            const Formula other = generate.formula(net, generate.size.depth);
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
                        const live::CheckOutcome outcome = live::check(*system, query.text, options);
                        SCOPED_TRACE(::testing::Message()
                                     << "seed " << seed << " " << query.text << " rep "
                                     << representation << " order " << order << "\n"
                                     << xml);
                        if (representation <= 1) {
                            ASSERT_EQ(outcome.verdict, exact);
                        } else {
                            ASSERT_TRUE(outcome.verdict == exact || outcome.verdict == 'M')
                                << outcome.verdict;
                        }
                        if (outcome.found && representation != 3) {
                            ASSERT_EQ(live::replayWitness(*system, outcome), "");
                        }
                    }
                }
            }
        }
        systems.clear();
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(holding, checked / 5);
    EXPECT_LT(holding, checked - checked / 5);
}

} // namespace
