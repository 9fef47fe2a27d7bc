// A second search over the same filter, from the same initial state,
// allocates nothing: counted through a replaced global operator new.
#include "verifier/model/state/GlobalState.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include "base/tests/countingnew.h"

namespace {

// One prepared search filter receives the same initial state twice, for two state representations
// and both list orders, and the allocation counter must not move during the second run. The
// counter is read after the first run, which may allocate freely.
TEST(ReachabilityAllocationTest, SecondIdenticalSearchAllocatesNothing)
{
    const fixture::NetworkSpec network = models::fischer(3, false);
    fixture::SystemFixture compiled(network);
    for (int representation : {0, 1})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
            SCOPED_TRACE(testing::Message()
                         << "representation " << representation << " order " << order);
            harness::SearchOptions options;
            options.representation = representation;
            options.order = order;
            harness::Search search(compiled, options,
                                   harness::goal([](const GlobalState*) { return true; }));
            harness::CountingSink<GlobalState&> sink; // the states the query passes on
            search.filter().setSink(&sink);
            GlobalState* start = compiled.state({0, 0, 0});
            search.filter().prepare();
            search.filter().tryPut(*start);
            const long firstCount = sink.count;
            const int firstStored = search.filter().getPassedWaitingList()->getNumberOfStates();
            const long before = countingnew::allocations;
            // No prepare comes between the runs, so memory the filter kept from the first is still
            // there for the second.
            search.filter().tryPut(*start);
            EXPECT_EQ(countingnew::allocations, before);
            // The sink's count adds up over both runs, while the number of stored states must come
            // out the same as after one.
            EXPECT_EQ(sink.count, 2 * firstCount);
            EXPECT_EQ(search.filter().getPassedWaitingList()->getNumberOfStates(), firstStored);
            // Guards against a search so small that the comparison would prove little.
            EXPECT_GT(firstStored, 10);
            search.filter().unprepare();
            start->release();
        }
}

} // namespace
