// Stored states and reached discrete parts of full searches, against the
// reference explorer: hand-worked models and Fischer's protocol.
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/tests/referenceExplorer.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using fixture::NetworkSpec;
using fixture::SystemFixture;

using models::counterAndHandshake;
using models::fischer;
using models::resetLoop;
using models::twoPhase;

// One parameter of the suite. The network is described by a function rather than stored, so every
// test that takes the case builds its own copy and no test can alter the input of another.
struct ModelCase
{
    std::string name;
    std::function<NetworkSpec()> build;
    // When it is not negative, this number is compared with the reference's own stored count, so
    // the reference is checked against something besides the search.
    int handCount; // -1: not worked by hand
};

// The fischer entries are wrapped in lambdas because build takes no arguments while fischer needs
// a process count and a flag. The names become part of the test names, so they must stay unique
// and use only letters, digits and underscores.
const ModelCase modelCases[] = {
    {"resetLoop", resetLoop, 1},
    {"twoPhase", twoPhase, 2},
    {"counterAndHandshake", counterAndHandshake, 5},
    {"broadcast", models::broadcast, 5},
    {"committedAndUrgent", models::committedAndUrgent, -1},
    {"fischer2", [] { return fischer(2, false); }, -1},
    {"fischer2faulty", [] { return fischer(2, true); }, -1},
    {"fischer3", [] { return fischer(3, false); }, -1},
    {"fischer3faulty", [] { return fischer(3, true); }, -1},
#ifdef NDEBUG
    // The reference explores every state one at a time: too slow for the
    // sanitizer build, where Fischer 2 and 3 cover the same code.
    {"fischer4", [] { return fischer(4, false); }, -1},
    {"fischer4faulty", [] { return fischer(4, true); }, -1},
#endif
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ModelCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const ModelCase& model, std::ostream* out)
{
    *out << model.name;
}

// The fixture holds no state: each test builds its reference and its compiled network itself, and
// shares them only among the searches of its own loops.
class ReachabilityOracleTest : public testing::TestWithParam<ModelCase>
{ };

TEST_P(ReachabilityOracleTest, StoredStatesEqualTheReference)
{
    const ModelCase& model = GetParam();
    const NetworkSpec network = model.build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    // For resetLoop the reference must store exactly 1 state, for twoPhase exactly 2. Cases with
    // -1 skip this check and rely on the comparison between reference and search alone.
    if (model.handCount >= 0) {
        EXPECT_EQ(reference.storedCount(), model.handCount);
    }
    const std::vector<oracle::Discrete> reached = reference.reached();

    SystemFixture compiled(network);
    // The goal accepts every state, so the sink's record is not narrowed to particular states and
    // can stand for everything the query was shown.
    auto always = harness::goal([](const GlobalState*) { return true; });
    // Two representations times two orders give four searches per model, all over the one compiled
    // network but each with a fresh Search, so no stored states carry over.
    for (int representation : {0, 1})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
            // The assertions below run once per combination from the same source lines, so a
            // failure message needs this trace to tell which combination it came from.
            SCOPED_TRACE(testing::Message()
                         << "representation " << representation << " order " << order);
            harness::SearchOptions options;
            options.representation = representation;
            options.order = order;
            harness::Search search(compiled, options, always);
            search.run();
            // Equality is demanded for both orders: the final number of stored states must not
            // depend on which state was explored first.
            EXPECT_EQ(search.filter().getPassedWaitingList()->getNumberOfStates(),
                      reference.storedCount());
            // The sink can record one discrete part several times, for instance with different
            // zones. Turning the records into a set drops those repeats and the visiting order, so
            // only which parts were reached is compared.
            const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(),
                                                      search.sink.seen.end());
            EXPECT_EQ(seen, std::set<std::vector<int32_t>>(reached.begin(), reached.end()));
        }
}

// Reductions drop states once explored: never more stored than the
// reference's full antichain, and every reachable discrete part still seen.
TEST_P(ReachabilityOracleTest, ReductionsStoreNoMoreAndReachTheSame)
{
    const NetworkSpec network = GetParam().build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    const std::vector<oracle::Discrete> reached = reference.reached();

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (int32_t reduction : {1, 2})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
            SCOPED_TRACE(testing::Message() << "reduction " << reduction << " order " << order);
            harness::SearchOptions options;
            options.reduction = reduction;
            options.order = order;
            harness::Search search(compiled, options, always);
            search.run();
            // This is only an upper bound, and a search that gave up early would meet it too. The
            // comparison of discrete parts below is what rules that out.
            EXPECT_LE(search.filter().getPassedWaitingList()->getNumberOfStates(),
                      reference.storedCount());
            const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(),
                                                      search.sink.seen.end());
            EXPECT_EQ(seen, std::set<std::vector<int32_t>>(reached.begin(), reached.end()));
        }
}

// The extrapolations that are not monotone: stored counts depend on the
// order, so only the reached discrete parts are compared.
const char* const localExtrapolations[] = {LOCAL_NORMALISATION_FILTER,
                                           LU_LOCAL_NORMALISATION_FILTER};

TEST_P(ReachabilityOracleTest, LocalExtrapolationsReachTheSameDiscreteParts)
{
    const NetworkSpec network = GetParam().build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    const std::vector<oracle::Discrete> reached = reference.reached();
    // Built once, before the loops: the reference does not depend on the extrapolation, reduction
    // or order, so the same set is the yardstick for all twelve searches.
    const std::set<std::vector<int32_t>> expected(reached.begin(), reached.end());

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (const char* extrapolation : localExtrapolations) {
        FilterConfiguration configuration;
        // The mapping puts the local extrapolation in the place of the one registered under
        // NORMALISATION_FILTER. One configuration serves the six searches that share this
        // extrapolation.
        configuration.addMapping(NORMALISATION_FILTER, extrapolation);
        for (int32_t reduction : {0, 1, 2})
            for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
                SCOPED_TRACE(testing::Message()
                             << extrapolation << " reduction " << reduction << " order " << order);
                harness::SearchOptions options;
                options.reduction = reduction;
                options.order = order;
                harness::Search search(compiled, options, always, configuration);
                search.run();
                const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(),
                                                          search.sink.seen.end());
                EXPECT_EQ(seen, expected);
            }
    }
}

// Bit-state hashing only drops states, and with 2^27 bits none of these
// models' collides: the same discrete parts. Convex hulls only add
// valuations: every discrete part the reference reaches, maybe more.
TEST_P(ReachabilityOracleTest, BitStateReachesTheSameAndConvexHullsCoverTheReference)
{
    const NetworkSpec network = GetParam().build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    const std::vector<oracle::Discrete> reached = reference.reached();
    const std::set<std::vector<int32_t>> expected(reached.begin(), reached.end());

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (int representation : {2, 3})
        for (int32_t reduction : {0, 1, 2})
            for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
                SCOPED_TRACE(testing::Message()
                             << "representation " << representation << " reduction " << reduction
                             << " order " << order);
                harness::SearchOptions options;
                options.representation = representation;
                options.reduction = reduction;
                options.order = order;
                harness::Search search(compiled, options, always);
                search.run();
                const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(),
                                                          search.sink.seen.end());
                // Representation 2 is the bit-state case and must match exactly; representation 3
                // is the convex hull case and may reach extra parts. Stored counts are compared
                // for neither.
                if (representation == 2) {
                    EXPECT_EQ(seen, expected);
                } else {
                    // std::includes needs both ranges sorted the same way, which the two sets
                    // guarantee. The order of arguments matters: with expected {A, B}, a seen of
                    // {A, B, C} passes and a seen of {A, C} fails.
                    EXPECT_TRUE(
                        std::includes(seen.begin(), seen.end(), expected.begin(), expected.end()));
                }
            }
}

// The edges of each step, as the reference explorer names them.
std::vector<oracle::Step> stepsOf(const base::Pointer<Trace>& trace)
{
    std::vector<oracle::Step> steps;
    // Reading moves the trace's own cursor, so it is rewound first; the trace is left at its end
    // afterwards.
    for (trace->reset(); !trace->atEnd(); trace->next()) {
        oracle::Step step;
        const ConstEdgeArray edges = trace->getCurrent();
        // The edge array ends with a null pointer and carries no length. A step in which two
        // processes move together gives two pairs, in the order of the array.
        for (size_t k = 0; edges[k] != nullptr; ++k)
            step.push_back({edges[k]->processIndex, edges[k]->edgeIndex});
        steps.push_back(std::move(step));
    }
    return steps;
}

// Every state the query sees carries a trace: replayed by the reference on
// exact zones, every step is enabled and the last one ends in that state's
// discrete part. Large runs replay an evenly spread sample, the last state
// included.
TEST_P(ReachabilityOracleTest, EveryStoredTraceReplaysToItsState)
{
    const NetworkSpec network = GetParam().build();
    // explore() is not called here: replay follows the edges it is given and needs no stored
    // states.
    oracle::ReferenceExplorer reference(network);
    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    const char* const extrapolations[] = {NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER,
                                          LU_LOCAL_NORMALISATION_FILTER};
    // Three extrapolations, two representations, three reductions and two orders make 36 searches
    // per model, which is why the replays inside are sampled.
    for (const char* extrapolation : extrapolations)
        for (int representation : {0, 1})
            for (int32_t reduction : {0, 1, 2})
                for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
                    SCOPED_TRACE(testing::Message()
                                 << extrapolation << " representation " << representation
                                 << " reduction " << reduction << " order " << order);
                    FilterConfiguration configuration;
                    configuration.addMapping(NORMALISATION_FILTER, extrapolation);
                    harness::SearchOptions options;
                    options.representation = representation;
                    options.reduction = reduction;
                    options.order = order;
                    options.trace = true;
                    harness::Search search(compiled, options, always, configuration);
                    search.run();
                    const size_t seen = search.sink.seen.size();
                    // With nothing seen the replay loop would not run at all and the test would
                    // pass without checking a trace. A failed ASSERT also leaves the whole test,
                    // not just this combination.
                    ASSERT_GT(seen, 0u);
                    // Up to 399 states give a stride of 1, so each is replayed; 1000 states give a
                    // stride of 5 and 200 replays.
                    const size_t stride = std::max<size_t>(1, seen / 200);
                    // The start is chosen so that the last index is hit. With 1003 states and
                    // stride 5 the remainder is 3, so k runs 2, 7, up to 1002. With 1000 states
                    // the remainder is 0 and k starts at 4 and ends at 999; taking 0 - 1 there
                    // would wrap to a huge unsigned value and skip the loop.
                    for (size_t k = seen % stride == 0 ? stride - 1 : seen % stride - 1; k < seen;
                         k += stride) {
                        std::string why;
                        // traceIndices runs parallel to seen: entry k of both belongs to the same
                        // state, which is what lets the replayed end be compared with seen[k].
                        const auto reached = reference.replay(
                            stepsOf(search.traces()->createTrace(search.sink.traceIndices[k])),
                            &why);
                        // An empty result means the replay failed, with the reason in why. This
                        // must be an ASSERT, since the next line dereferences the result.
                        ASSERT_TRUE(reached.has_value()) << "state " << k << ": " << why;
                        EXPECT_EQ(*reached, search.sink.seen[k]) << "state " << k;
                    }
                }
}

INSTANTIATE_TEST_SUITE_P(Models, ReachabilityOracleTest, testing::ValuesIn(modelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             // Yields names such as
                             // Models/ReachabilityOracleTest.StoredStatesEqualTheReference/fischer2,
                             // so one model can be picked with a test filter instead of by its
                             // position in the table.
                             return info.param.name;
                         });

// Mutual exclusion: two processes in their critical sections.
TEST(FischerVerdicts, OnlyTheFaultyGuardBreaksMutualExclusion)
{
    for (int processes : {2, 3})
        for (bool faulty : {false, true}) {
            SCOPED_TRACE(testing::Message() << processes << (faulty ? " faulty" : " correct"));
            const NetworkSpec network = fischer(processes, faulty);
            // The first entries of a discrete part are the process locations, one per process, and
            // location 3 is the critical section. With three processes, 3, 1, 3 counts two inside
            // and is a violation; 3, 0, 2 counts one and is not.
            auto twoInside = [processes](const std::vector<int32_t>& d) {
                int inside = 0;
                for (int p = 0; p < processes; ++p)
                    inside += d[p] == 3;
                return inside >= 2;
            };
            oracle::ReferenceExplorer reference(network);
            reference.explore();
            // The reference is held to the known verdict first, so a wrong model shows up here and
            // not only as a disagreement with the search.
            EXPECT_EQ(reference.reaches(twoInside), faulty);

            SystemFixture compiled(network);
            // The goal applies the same predicate as the reference, after turning the search's
            // state into a discrete part. It holds compiled by reference, so it must not outlive
            // that fixture.
            auto violation = harness::goal([&compiled, twoInside](const GlobalState* s) {
                return twoInside(harness::discreteOf(compiled, s));
            });
            for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
                // The options are filled by position, with the reduction third, so reordering the
                // members of SearchOptions would change what this line means.
                harness::Search search(compiled, {order, 0, 0, false}, violation);
                // Only violating states satisfy the goal, so stopping at whatever arrives ends the
                // search at the first violation. In a correct model nothing arrives and the search
                // runs to its end. It has to be set before run().
                search.sink.stopWhen = [](const GlobalState*) { return true; };
                search.run();
                EXPECT_EQ(!search.sink.seen.empty(), faulty);
                // EXPECT does not leave the test on failure, so the check is repeated here:
                // calling front() on an empty vector is undefined.
                if (!search.sink.seen.empty()) {
                    EXPECT_TRUE(twoInside(search.sink.seen.front()));
                }
            }
        }
}

// The verdict on mutual exclusion and the goal the query stops at, under
// the local extrapolations and every reduction.
TEST(FischerVerdicts, LocalExtrapolationsKeepTheVerdict)
{
    for (int processes : {2, 3})
        for (bool faulty : {false, true}) {
            const NetworkSpec network = fischer(processes, faulty);
            auto twoInside = [processes](const std::vector<int32_t>& d) {
                int inside = 0;
                for (int p = 0; p < processes; ++p)
                    inside += d[p] == 3;
                return inside >= 2;
            };
            oracle::ReferenceExplorer reference(network);
            reference.explore();
            // The searches below are compared with the reference's verdict, which is itself tied
            // to the faulty flag on the next line.
            const bool expected = reference.reaches(twoInside);
            EXPECT_EQ(expected, faulty);

            SystemFixture compiled(network);
            auto violation = harness::goal([&compiled, twoInside](const GlobalState* s) {
                return twoInside(harness::discreteOf(compiled, s));
            });
            for (const char* extrapolation : localExtrapolations) {
                FilterConfiguration configuration;
                configuration.addMapping(NORMALISATION_FILTER, extrapolation);
                // Each network goes through twelve searches: two extrapolations, three reductions
                // and two orders. Stopping early makes the visited states depend on these choices,
                // so only the verdict and the state stopped at are checked.
                for (int32_t reduction : {0, 1, 2})
                    for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
                        SCOPED_TRACE(testing::Message()
                                     << processes << (faulty ? " faulty " : " correct ")
                                     << extrapolation << " reduction " << reduction << " order "
                                     << order);
                        harness::Search search(compiled, {order, 0, reduction, false}, violation,
                                               configuration);
                        search.sink.stopWhen = [](const GlobalState*) { return true; };
                        search.run();
                        EXPECT_EQ(!search.sink.seen.empty(), expected);
                        if (!search.sink.seen.empty()) {
                            // A non-empty record alone would not show that the right state was
                            // reported; the state itself must have two processes inside.
                            EXPECT_TRUE(twoInside(search.sink.seen.front()));
                        }
                    }
            }
        }
}

} // namespace
