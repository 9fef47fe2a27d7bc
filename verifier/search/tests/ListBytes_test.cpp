// What the search's stores report as held: record pools by their chunks,
// orders and trace stores by their capacity, bit arrays by their size, and
// state sets and lists by the sum of their parts.

#include "verifier/search/lists/BitStatePassedList.h"
#include "verifier/search/lists/SimplePassedWaitingList.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/statesets/RecordPool.h"
#include "verifier/search/statesets/StorageStateSet.h"
#include "verifier/search/tests/stateFixture.h"
#include "verifier/search/traces/TraceStore.h"

#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace statefixture;
using Key = const void*;

namespace {

TEST(RecordPoolBytes, ChunksCountUpToTheNextRecord)
{
    constexpr size_t recordBytes = 40;
    constexpr size_t perChunk = 256 * 1024 / recordBytes;
    RecordPool pool(recordBytes);
    EXPECT_EQ(pool.getBytesHeld(), 0u);

    std::vector<void*> records;
    for (size_t n = 1; n <= 2 * perChunk + 1; ++n) {
        records.push_back(pool.allocate());
        const size_t chunks = (n + perChunk - 1) / perChunk;
        const size_t cutInLast = n - (chunks - 1) * perChunk;
        ASSERT_EQ(pool.getBytesHeld(),
                  ((chunks - 1) * perChunk + cutInLast) * recordBytes + chunks * sizeof(char*))
            << n;
    }

    // Freed records stay in the pool and are handed out again first.
    const size_t full = pool.getBytesHeld();
    for (void* record : records)
        pool.free(record);
    EXPECT_EQ(pool.getBytesHeld(), full);
    for (size_t n = 0; n < records.size(); ++n)
        pool.allocate();
    EXPECT_EQ(pool.getBytesHeld(), full);
}

template <class Order, class Entry>
void expectRingBytes(const Entry& entry)
{
    Order order;
    EXPECT_EQ(order.getBytesHeld(), 0u);
    order.add(nullptr, entry);
    EXPECT_EQ(order.getBytesHeld(), 16 * sizeof(Entry));
    for (int n = 2; n <= 16; ++n)
        order.add(nullptr, entry);
    EXPECT_EQ(order.getBytesHeld(), 16 * sizeof(Entry));
    order.add(nullptr, entry);
    EXPECT_EQ(order.getBytesHeld(), 32 * sizeof(Entry));
    // Emptied, the order keeps its slots for the next entries.
    Entry out{};
    while (order.remove(out)) { }
    EXPECT_EQ(order.getBytesHeld(), 32 * sizeof(Entry));
}

TEST(OrderBytes, SlotsDoubleWhenFullAndStayWhenEmptied)
{
    const Key key = &key;
    expectRingBytes<QueueOrder<Key>>(key);
    expectRingBytes<StackOrder<Key>>(key);
    const std::pair<unsigned, Key> bitEntry{7, key};
    expectRingBytes<QueueOrder<std::pair<unsigned, Key>>>(bitEntry);
    expectRingBytes<StackOrder<std::pair<unsigned, Key>>>(bitEntry);
}

TEST(TraceStoreBytes, EveryEntryHeldAndPopKeepsTheStorage)
{
    base::Pointer<MemoryTraceStore> store(new MemoryTraceStore());
    EXPECT_EQ(store->getBytesHeld(), 0u);
    const size_t entryBytes = sizeof(std::pair<ConstEdgeArray, int>);
    for (int n = 1; n <= 1000; ++n) {
        store->put(ConstEdgeArray::empty(), n - 2);
        // Spare capacity counts too, but never more than the entries again.
        ASSERT_GE(store->getBytesHeld(), n * entryBytes) << n;
        ASSERT_LE(store->getBytesHeld(), 2 * n * entryBytes) << n;
    }
    const size_t full = store->getBytesHeld();
    for (int n = 0; n < 500; ++n)
        store->pop();
    EXPECT_EQ(store->getBytesHeld(), full);
}

TEST(BitStateBytes, OneBitPerCountOnceMade)
{
    BitStatePassedList list;
    EXPECT_EQ(list.getBytesHeld(), 0u);
    list.prepare();
    EXPECT_EQ(list.getBytesHeld(), 65536u / 8);
    const int bits = 1 << 20;
    pipeline::PASSEDSIZE_KEY.send(list, &bits);
    EXPECT_EQ(list.getBytesHeld(), 0u);
    list.prepare();
    EXPECT_EQ(list.getBytesHeld(), size_t{1} << 17);
    list.clear();
    EXPECT_EQ(list.getBytesHeld(), size_t{1} << 17);
}

struct SetKind
{
    const char* name;
    StateSet<Key>* (*create)();
    bool hull;
    // An empty prepared set: its 4096 hash buckets and what the kind makes
    // before its first state.
    size_t emptyBytes;
};

constexpr size_t BUCKETS = 4096 * sizeof(void*);
const SetKind setKinds[] = {
    // The scratch matrix of the 3 x 3 zones.
    {"DBM", createDBMStateSet, false, BUCKETS + 9 * 4},
    // Allocator (its free-list array of 145), the vector store's and the
    // zone store's 65,536 buckets, the zone store's 13 x 13 scratch matrix.
    {"Storage", createStorageStateSet, false, BUCKETS + 145 * 8 + 2 * 65536 * 4 + 13 * 13 * 4},
    {"ConvexHull", createConvexHullStateSet, true, BUCKETS},
};

class StateSetBytesTest : public StateFixture, public testing::WithParamInterface<SetKind>
{
protected:
    StateSetBytesTest() : set(GetParam().create())
    {
        pipeline::SYSTEM_KEY.send(set, system.get());
        set->prepare();
    }

    // State number k: none covers another (126 discrete parts, zones of x
    // in [c, c + 1]); the convex-hull set keeps one per part, so for it
    // only the parts vary.
    GlobalState* numbered(int k)
    {
        const int parts = 126;
        const Discrete discrete{0, 2, k % parts % 21 - 10, k % parts / 21};
        const int32_t c = GetParam().hull ? 1 : 1 + k / parts;
        return state(discrete, {atLeast(X, c), atMost(X, c + 1), atMost(Y, 100)});
    }

    int add(GlobalState* s)
    {
        Key key = nullptr;
        return set->add(s, false, key, false);
    }

    std::unique_ptr<StateSet<Key>> set;
};

TEST_P(StateSetBytesTest, EmptySetHoldsItsTablesOnly)
{
    EXPECT_EQ(set->getBytesHeld(), GetParam().emptyBytes);
}

TEST_P(StateSetBytesTest, EveryNewStateAddsAndCoveredOnesDoNot)
{
    size_t before = set->getBytesHeld();
    for (int k = 0; k < 126; ++k) {
        ASSERT_EQ(add(numbered(k)), 1) << k;
        const size_t now = set->getBytesHeld();
        ASSERT_GT(now, before) << k;
        before = now;
    }
    for (int k = 0; k < 126; ++k)
        ASSERT_EQ(add(numbered(k)), 0) << k;
    EXPECT_EQ(set->getBytesHeld(), before);
}

TEST_P(StateSetBytesTest, ClearedSetRefillsWithoutGrowing)
{
    const int count = GetParam().hull ? 126 : 2000;
    for (int k = 0; k < count; ++k)
        add(numbered(k));
    const size_t full = set->getBytesHeld();
    set->clear();
    ASSERT_EQ(set->getSize(), 0);
    // Records and zones go back to free lists; the last ones cut may roll
    // their pool back.
    EXPECT_LE(set->getBytesHeld(), full);
    for (int k = 0; k < count; ++k)
        add(numbered(k));
    EXPECT_EQ(set->getBytesHeld(), full);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StateSetBytesTest, testing::ValuesIn(setKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The convex-hull set keeps one state per discrete part: too few to fill
// its table.
class StateSetDoublingTest : public StateSetBytesTest
{ };

TEST_P(StateSetDoublingTest, HashTableDoublesPastTwiceItsBuckets)
{
    for (int k = 0; k < 8191; ++k)
        add(numbered(k));
    const size_t beforeLast = set->getBytesHeld();
    add(numbered(8191));
    const size_t atLimit = set->getBytesHeld();
    add(numbered(8192));
    // The two last states share their zone and cost one record each; the
    // 8,193rd also doubles the 4096 buckets.
    EXPECT_LT(atLimit - beforeLast, BUCKETS);
    EXPECT_EQ(set->getBytesHeld() - atLimit, BUCKETS + (atLimit - beforeLast));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StateSetDoublingTest, testing::ValuesIn(setKinds, setKinds + 2),
                         [](const auto& info) { return std::string(info.param.name); });

class ListBytesTest : public StateFixture
{ };

TEST_F(ListBytesTest, PassedWaitingListIsItsSetAndItsWaitingKeys)
{
    std::unique_ptr<PassedWaitingList> list(createSimplePassedWaitingList(QUEUE_ORDER, ZONE_SET));
    pipeline::SYSTEM_KEY.send(list, system.get());
    list->prepare();
    const auto& set = dynamic_cast<SimplePassedWaitingList&>(*list).getStateSet();
    EXPECT_EQ(list->getBytesHeld(), set.getBytesHeld());
    for (int a = -10; a <= 10; ++a)
        ASSERT_TRUE(list->tryPut(*state(Discrete{0, 2, a, 0}, {atMost(X, 3)})));
    // 21 waiting keys: the queue's 16 slots doubled once.
    EXPECT_EQ(list->getBytesHeld(), set.getBytesHeld() + 32 * sizeof(Key));
}

TEST_F(ListBytesTest, BitStateListIsItsBitsAndItsWaitingStates)
{
    std::unique_ptr<PassedWaitingList> list(createBitStateHashingPassedWaitingList(QUEUE_ORDER));
    const int bits = 1 << 20;
    pipeline::SYSTEM_KEY.send(list, system.get());
    pipeline::PASSEDSIZE_KEY.send(list, &bits);
    list->prepare();
    // The bits, and an empty packed-record set: its buckets and 3 x 3 scratch.
    const size_t empty = (size_t{1} << 17) + BUCKETS + 9 * 4;
    EXPECT_EQ(list->getBytesHeld(), empty);
    size_t before = empty;
    for (int a = -10; a <= 10; ++a) {
        ASSERT_TRUE(list->tryPut(*state(Discrete{0, 2, a, 0}, {atMost(X, 3)})));
        ASSERT_GT(list->getBytesHeld(), before) << a;
        before = list->getBytesHeld();
    }
}

} // namespace
