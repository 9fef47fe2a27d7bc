/*
 * Checks a store that keeps an edge array and a predecessor index per entry, the traces read back
 * from it, their concatenation, and a filter that records successors in the store as they pass
 * through. The trace tests share the entries of chainStore, and read turns a trace into step
 * numbers so that expectations can be written as plain integers. In the filter tests a
 * ScriptedSink stands behind the filter, and its answers decide whether a recorded entry stays.
 */
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/traces/Trace.h"
#include "verifier/search/traces/TraceStore.h"
#include "verifier/search/traces/TraceStoreFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Distinct labels: each array is told apart by its address.
const Edge* stepWords[6][1] = {};
// k must lie in 0 to 5. The edges in the arrays are null pointers, so the arrays may be compared
// but their edges must not be followed.
ConstEdgeArray step(int k)
{
    return ConstEdgeArray(stepWords[k]);
}

// The steps of a trace read as a consumer does, by step number (-1 for an
// unknown array).
std::vector<int> read(Trace& trace, bool resetFirst = true)
{
    // Without the reset, reading begins wherever the cursor stands, which is how the tests check
    // that a new trace is already at its start.
    if (resetFirst)
        trace.reset();
    std::vector<int> steps;
    while (!trace.atEnd()) {
        int found = -1;
        for (int k = 0; k < 6; ++k)
            if (trace.getCurrent() == step(k))
                found = k;
        steps.push_back(found);
        trace.next();
        // The traces here have at most four steps, so 21 can only mean a cursor that does not
        // advance; stopping turns a hang into a failed comparison.
        if (steps.size() > 20)
            break; // a cursor that never ends
    }
    return steps;
}

using Steps = std::vector<int>;

// Entries 0 (root), 1 (predecessor 0, step 1), 2 (predecessor 1, step 2)
// and 3 (a second root), 4 (predecessor 3, step 4).
std::unique_ptr<MemoryTraceStore> chainStore()
{
    // put returns the index of the new entry, counted from 0, and -1 as predecessor marks a root.
    // The indices are checked because the case tables below depend on them.
    auto store = std::make_unique<MemoryTraceStore>();
    EXPECT_EQ(store->put(ConstEdgeArray(), -1), 0);
    EXPECT_EQ(store->put(step(1), 0), 1);
    EXPECT_EQ(store->put(step(2), 1), 2);
    EXPECT_EQ(store->put(ConstEdgeArray(), -1), 3);
    EXPECT_EQ(store->put(step(4), 3), 4);
    return store;
}

TEST(TraceStoreTest, TracesFromTheRoot)
{
    auto store = chainStore();
    struct Case
    {
        int index;
        Steps steps;
    } cases[] = {
        {2, {1, 2}}, {1, {1}}, {0, {}}, {4, {4}}, {-1, {}}, {5, {}}, {1000, {}},
    };
    // Entry 2 leads back over 1 to root 0, and its steps come out from the root onwards as 1, 2;
    // the root adds no step. Indices outside the store, such as -1, 5 and 1000, give an empty
    // trace and no error.
    for (const Case& c : cases) {
        base::Pointer<Trace> trace = store->createTrace(c.index);
        EXPECT_EQ(trace->getLength(), static_cast<int>(c.steps.size())) << c.index;
        // Handed out reset: readable without a reset of one's own.
        EXPECT_EQ(read(*trace, false), c.steps) << c.index;
        EXPECT_EQ(read(*trace), c.steps) << c.index;
    }
}

TEST(TraceStoreTest, TracesBetweenEntries)
{
    auto store = chainStore();
    struct Case
    {
        int from, to;
        Steps steps;
    } cases[] = {
        {1, 2, {2}}, {0, 2, {1, 2}}, {1, 1, {}}, {2, -1, {}}, {1, 5, {}}, {5, 2, {}}, {3, 4, {4}},
    };
    // The step of from is left out and that of to is included: from 1 to 2 gives only step 2, and
    // from 1 to 1 gives none. A to of -1, or a 5 on either side, gives an empty trace.
    for (const Case& c : cases) {
        base::Pointer<Trace> trace = store->createTrace(c.from, c.to);
        EXPECT_EQ(trace->getLength(), static_cast<int>(c.steps.size())) << c.from << "->" << c.to;
        EXPECT_EQ(read(*trace, false), c.steps) << c.from << "->" << c.to;
    }
}

TEST(TraceStoreTest, FromNotAnAncestorIsABug)
{
    auto store = chainStore();
    // These cover a reversed pair, two pairs from different roots, and -1 as from, which is an
    // error although 5 as from is not. The first pair is spelled out because the element type of
    // the list is deduced from it.
    for (auto [from, to] : {std::pair{2, 1}, {0, 4}, {3, 2}, {-1, 2}}) {
        try {
            store->createTrace(from, to);
            ADD_FAILURE() << from << "->" << to << " did not throw";
        } catch (const Bug& bug) {
            EXPECT_STREQ(bug.what(), "Invalid arguments in call to MemoryTraceStore::createTrace");
        }
    }
}

TEST(TraceStoreTest, PopTakesBackTheLastEntry)
{
    MemoryTraceStore store;
    EXPECT_EQ(store.put(ConstEdgeArray(), -1), 0);
    EXPECT_EQ(store.put(step(1), 0), 1);
    store.pop();
    EXPECT_EQ(store.getSize(), 1);
    // The popped index is handed out again, and the trace to it shows step 2 with no remnant of
    // step 1.
    EXPECT_EQ(store.put(step(2), 0), 1);
    Steps expected = {2};
    EXPECT_EQ(read(*store.createTrace(1)), expected);
}

TEST(TraceStoreTest, FullStoreRefusesInsteadOfWrapping)
{
    // The capacity is shared by all stores, so it must be reset before this test ends, or later
    // tests would run into the limit of 2.
    MemoryTraceStore::setCapacityForTesting(2);
    MemoryTraceStore store;
    EXPECT_EQ(store.put(ConstEdgeArray(), -1), 0);
    EXPECT_EQ(store.put(step(1), 0), 1);
    try {
        store.put(step(2), 1);
        ADD_FAILURE() << "no exception";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Trace store full");
    }
    // The refused put left the store as it was.
    EXPECT_EQ(store.getSize(), 2);
    MemoryTraceStore::resetCapacity();
    // The reset reaches the existing store as well, so the put refused before now succeeds with
    // index 2.
    EXPECT_EQ(store.put(step(2), 1), 2);
}

// Emptiness goes by length, not by class: a NullTrace and a stored trace of length 0 behave alike.
// Comparing the pointers proves that no new object is made, and when both sides are empty the
// second is returned.
TEST(ConcatTest, EmptySideGivesTheOtherItself)
{
    auto store = chainStore();
    base::Pointer<Trace> full = store->createTrace(2);
    base::Pointer<Trace> emptyStore = store->createTrace(0); // an MTSTrace of length 0
    base::Pointer<Trace> null(new NullTrace);
    EXPECT_EQ(concat(null, full).get(), full.get());
    EXPECT_EQ(concat(full, null).get(), full.get());
    EXPECT_EQ(concat(emptyStore, full).get(), full.get());
    EXPECT_EQ(concat(full, emptyStore).get(), full.get());
    EXPECT_EQ(concat(null, emptyStore).get(), emptyStore.get());
}

TEST(ConcatTest, StepsOfBothInOrder)
{
    auto store = chainStore();
    base::Pointer<Trace> joined = concat(store->createTrace(2), store->createTrace(3, 4));
    EXPECT_EQ(joined->getLength(), 3);
    Steps expected = {1, 2, 4};
    EXPECT_EQ(read(*joined, false), expected) << "right after construction";
    EXPECT_TRUE(joined->atEnd());
    joined->next(); // nothing past the end
    EXPECT_TRUE(joined->atEnd());
    EXPECT_EQ(read(*joined), expected) << "after reset";
    EXPECT_EQ(read(*joined), expected) << "after a second reset";

    // A concatenation of concatenations.
    base::Pointer<Trace> twice = concat(joined, store->createTrace(1));
    Steps longer = {1, 2, 4, 1};
    EXPECT_EQ(twice->getLength(), 4);
    EXPECT_EQ(read(*twice), longer);
}

TEST(NullTraceTest, IsEmptyAndAtItsEnd)
{
    NullTrace trace;
    EXPECT_EQ(trace.getLength(), 0);
    EXPECT_TRUE(trace.atEnd());
    // Reading an empty trace gives the empty array and does not fail.
    EXPECT_EQ(trace.getCurrent(), ConstEdgeArray::empty());
}

// ---- The filter

// Answers from a script and records the traceIndex of each state it is
// offered; the states are released (the sink owns them). With nested set,
// it puts an entry of its own into the store and keeps it.
class ScriptedSink : public pipeline::Sink<Transition>
{
public:
    ScriptedSink(std::vector<bool> answers, TraceStore* store = nullptr)
        : answers(std::move(answers)), store(store)
    { }
    bool tryPut(Transition* successor) override
    {
        // The index is read before the release, after which the state may no longer exist.
        seen.push_back(successor->state->traceIndex);
        successor->state->release();
        // This entry lands on top of the one the filter has just made. Its predecessor 0 requires
        // that the store already has a root.
        if (store != nullptr)
            store->put(step(5), 0);
        // Call n gets answer n; at throws if the script is shorter than the number of calls.
        return answers.at(seen.size() - 1);
    }
    std::vector<bool> answers;
    TraceStore* store;
    std::vector<int> seen;
};

fixture::NetworkSpec oneLocation()
{
    fixture::NetworkSpec network;
    network.process("P").location("a");
    return network;
}

TEST(TraceStoreFilterTest, RecordsKeptSuccessorsAndTakesBackRefusedOnes)
{
    fixture::SystemFixture fixture(oneLocation());
    base::Pointer<TraceStore> store(new MemoryTraceStore);
    // The root takes index 0, the predecessor of the first successor below.
    store->put(ConstEdgeArray(), -1);

    // The unique_ptr keeps ownership; filter is only a typed view of the same object.
    std::unique_ptr<pipeline::Connectable> created(createTraceStoreFilter());
    auto* filter = dynamic_cast<TraceStoreFilter*>(created.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->getStore());
    ScriptedSink sink({true, false, true});
    filter->setSink(&sink);
    filter->setProperty(pipeline::STOP, store.get()); // not its key
    EXPECT_FALSE(filter->getStore());
    pipeline::TRACESTORE_KEY.send(filter, store.get());
    // One reference is held by the test and one by the filter.
    EXPECT_EQ(store->getReferenceCount(), 2);

    std::vector<bool> answers;
    for (auto [label, predecessor] : {std::pair{1, 0}, {2, 1}, {3, 1}}) {
        // No release is needed here, since the sink releases each state it is offered, whether it
        // accepts or refuses it.
        GlobalState* state = fixture.state({0});
        state->traceIndex = predecessor;
        Transition successor(state, step(label));
        answers.push_back(filter->tryPut(&successor));
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
    // The refused second successor had entry 2, which was taken back, so the
    // third got entry 2 again.
    EXPECT_EQ(sink.seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(store->getSize(), 3);
    // Entry 2 now holds step 3 with predecessor 1, so the refused step 2 has left no mark on the
    // trace.
    EXPECT_EQ(read(*store->createTrace(2)), (Steps{1, 3}));

    // Sending null detaches the store, and the filter gives up its reference.
    pipeline::TRACESTORE_KEY.send(filter, nullptr);
    EXPECT_FALSE(filter->getStore());
    EXPECT_EQ(store->getReferenceCount(), 1);
}

TEST(TraceStoreFilterTest, TakeBackAfterANestedPutIsABug)
{
    fixture::SystemFixture fixture(oneLocation());
    base::Pointer<TraceStore> store(new MemoryTraceStore);
    store->put(ConstEdgeArray(), -1);
    TraceStoreFilter filter;
    ScriptedSink sink({false}, store.get());
    filter.setSink(&sink);
    pipeline::TRACESTORE_KEY.send(filter, store.get());

    GlobalState* state = fixture.state({0});
    state->traceIndex = 0;
    Transition successor(state, step(1));
    // The filter records entry 1 and the sink then adds entry 2, so a pop would take the sink's
    // entry. The filter throws and leaves the root and both entries in place.
    EXPECT_THROW(filter.tryPut(&successor), Bug);
    EXPECT_EQ(store->getSize(), 3) << "nothing is popped blindly";
}

} // namespace
