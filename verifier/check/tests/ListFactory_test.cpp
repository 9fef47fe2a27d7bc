// The lists the options choose, their order, their REDUCE flag and the
// refused option values.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbm/dbm.h"
#include "verifier/check/CostFunctions.h"
#include "verifier/check/ListFactory.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/BitStateHashingPassedWaitingList.h"
#include "verifier/search/lists/BitStatePassedList.h"
#include "verifier/search/lists/SimplePassedList.h"
#include "verifier/search/lists/SimplePassedWaitingList.h"
#include "verifier/search/lists/SweepLinePassedWaitingList.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/StorageStateSet.h"

namespace {

// Builds lists through the static ListFactory from one set of option values after another and
// checks the result: the class by dynamic_cast, the order by putting states and taking them back,
// the REDUCE flag by what the list refuses. The factory keeps the system and the options between
// calls, so setSystem comes first and setOptions before the create calls that depend on it. A list
// that is put to use gets its keys, is prepared, takes states and is unprepared before its
// unique_ptr deletes it.
enum class Kind { Zones, ConvexHull, BitState, SweepLine };

// The model has two locations because states at A and at B differ in their discrete part: no
// comparison of zones can make one cover the other, so a list accepts both.
class ListFactoryTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        XmlTemplate p;
        p.name = "P";
        p.locations = {{"A", ""}, {"B", ""}};
        p.edges = {{"A", "B", "", "", ""}};
        model = activate(xmlModel("clock x;", {p}, "system P;"));
        // A fatal failure here keeps GoogleTest from running the test body, so the tests use model
        // without a check of their own.
        ASSERT_NE(model, nullptr);
        ListFactory::setSystem(model->getSystem());
    }

    template <class List>
    void configure(List* list)
    {
        pipeline::SYSTEM_KEY.send(list, model->getSystem().get());
        // The value sent is 4096. It is a local passed by address, so the pointer is good only
        // until configure returns.
        const int bits = 1 << 12;
        pipeline::PASSEDSIZE_KEY.send(list, &bits);
        list->prepare();
    }

    // States at A and at B.
    GlobalState* at(int location)
    {
        GlobalState* s = model->getInitial();
        s->setLocation(0, model->getSystem()->processes[0]->locations[location]);
        return s;
    }

    // REDUCE reaches a zone set that holds records: a changed value is
    // refused there, the value it has is not.
    template <class List>
    void expectReduce(List* list, bool expected)
    {
        // The flag is read from the reaction of the list: for representation 1, sending true must
        // pass and sending false must throw. Callers therefore put a state first.
        const bool same = expected;
        const bool other = !expected;
        EXPECT_NO_THROW(pipeline::REDUCE_KEY.send(list, &same));
        EXPECT_THROW(pipeline::REDUCE_KEY.send(list, &other), Bug);
    }

    TavrinSystem* model = nullptr;
};

struct ListCase
{
    int representation;
    int order;
    // When set, it decides the class over the representation: the rows with 0 and 1 both expect
    // the sweep line list.
    bool sweepLine;
    Kind kind;
    // True when the state put last is taken first. In the table this holds for orders 1 and 2,
    // while order 0 gives a queue.
    bool lifo;
};

TEST_F(ListFactoryTest, PassedWaitingListByRepresentationAndOrder)
{
    const ListCase cases[] = {
        {0, 0, false, Kind::Zones, false},     {0, 1, false, Kind::Zones, true},
        {0, 2, false, Kind::Zones, true},      {1, 0, false, Kind::Zones, false},
        {1, 1, false, Kind::Zones, true},      {1, 2, false, Kind::Zones, true},
        {2, 0, false, Kind::BitState, false},  {2, 1, false, Kind::BitState, true},
        {2, 2, false, Kind::BitState, true},   {3, 0, false, Kind::ConvexHull, false},
        {3, 1, false, Kind::ConvexHull, true}, {3, 2, false, Kind::ConvexHull, true},
        {0, 0, true, Kind::SweepLine, false},  {1, 1, true, Kind::SweepLine, true},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE("representation " + std::to_string(c.representation) + " order " +
                     std::to_string(c.order) + (c.sweepLine ? " sweep line" : ""));
        VerificationOptions options;
        options.representation = c.representation;
        options.order = c.order;
        options.sweepLine = c.sweepLine;
        // The factory keeps the options, so each row hands over a fresh object and nothing carries
        // over from the row before.
        ListFactory::setOptions(options);
        std::unique_ptr<PassedWaitingList> list(ListFactory::createPassedWaitingList());
        ASSERT_NE(list, nullptr);

        // Zones and convex hulls come in the same list class and are told apart by the state set
        // inside it, so for these two the check goes one level deeper.
        auto* simple = dynamic_cast<SimplePassedWaitingList*>(list.get());
        switch (c.kind) {
        case Kind::Zones:
            ASSERT_NE(simple, nullptr);
            EXPECT_NE(dynamic_cast<const StorageStateSet*>(&simple->getStateSet()), nullptr);
            break;
        case Kind::ConvexHull:
            ASSERT_NE(simple, nullptr);
            EXPECT_NE(dynamic_cast<const ConvexHullStateSet*>(&simple->getStateSet()), nullptr);
            break;
        case Kind::BitState:
            EXPECT_NE(dynamic_cast<BitStateHashingPassedWaitingList*>(list.get()), nullptr);
            break;
        case Kind::SweepLine:
            EXPECT_NE(dynamic_cast<SweepLinePassedWaitingList*>(list.get()), nullptr);
            break;
        }

        configure(list.get());
        GlobalState* a = at(0);
        GlobalState* b = at(1);
        EXPECT_TRUE(list->tryPut(*a));
        EXPECT_TRUE(list->tryPut(*b));
        // Runs between the puts and the first tryGet, while the zone set holds both states.
        // Representations 0 and 1 give the same classes here, so this flag is what tells them
        // apart.
        if (c.kind == Kind::Zones)
            expectReduce(list.get(), c.representation == 1);

        GlobalState* out = model->allocate();
        GlobalStateReference* reference = nullptr;
        ASSERT_TRUE(list->tryGet(&reference));
        reference->writeTo(out);
        reference->release(true);
        // A was put before B, so the first state out is enough to tell the orders apart: a stack
        // gives B, a queue A.
        EXPECT_TRUE(out->discEqual(c.lifo ? b : a));
        out->release();
        a->release();
        b->release();
        list->unprepare();
    }
}

TEST_F(ListFactoryTest, PassedListByRepresentation)
{
    const struct
    {
        int representation;
        bool bitState;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("representation " + std::to_string(c.representation));
        VerificationOptions options;
        options.representation = c.representation;
        ListFactory::setOptions(options);
        std::unique_ptr<PassedList> list(ListFactory::createPassedList());
        ASSERT_NE(list, nullptr);
        if (c.bitState) {
            EXPECT_NE(dynamic_cast<BitStatePassedList*>(list.get()), nullptr);
            // The bit state case ends with its class: the list is neither prepared nor sent
            // REDUCE.
            continue;
        }
        // Convex hulls would cover states the liveness search never
        // explored: representation 3 gets the zone list too.
        auto* simple = dynamic_cast<SimplePassedList*>(list.get());
        ASSERT_NE(simple, nullptr);
        EXPECT_NE(dynamic_cast<const StorageStateSet*>(&simple->getStateSet()), nullptr);
        configure(list.get());
        GlobalState* a = at(0);
        EXPECT_TRUE(list->tryPut(*a));
        EXPECT_TRUE(list->lookup(a));
        // Representation 3 expects false just like 0; only 1 turns the flag on.
        expectReduce(list.get(), c.representation == 1);
        a->release();
        list->unprepare();
    }
}

// Three states put as A at depth 1, B at depth 2, C at depth 1, their
// elapsed times at least 2, 1 and 3, then taken one by one: a queue gives
// A B C, a stack C B A, the depth order C A B, the order by time B A C.
class DepthOrderTest : public ModelFixture
{ };

// The trace option changes what orders 1 and 2 mean. For shortest or fastest traces they take the
// cheapest state next, by depth or by elapsed time; in the rows with the other trace values, and
// in those with a sweep line, they are plain stacks. Order 0 stays a queue.
TEST_F(DepthOrderTest, ShortestAndFastestTracesTakeDepthFirstOrdersByCost)
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}, {"B", ""}, {"C", ""}};
    p.edges = {{"A", "B", "", "", ""}, {"B", "C", "", "", ""}};
    TavrinSystem* model = activate(xmlModel("clock x;", {p}, "system P;"), true, true);
    ASSERT_NE(model, nullptr);
    ASSERT_GE(tauClock, 0);
    ListFactory::setSystem(model->getSystem());
    const int depthIndex = metaInfo.find("#depth");
    ASSERT_GE(depthIndex, 0);
    CostFunctions::setDepthIdx(depthIndex);

    // Depths 1, 2, 1 put B last and leave A and C level; C was put later and comes first, hence
    // CAB. Times 2, 1, 3 all differ, so BAC follows from them alone. The four strings differ, so
    // no order can pass for another.
    const std::string queue = "ABC", stack = "CBA", byDepth = "CAB", byTime = "BAC";
    const struct
    {
        int trace;
        int order;
        bool sweepLine;
        const std::string& taken;
    } cases[] = {
        {TRACE_SHORTEST, 0, false, queue},   {TRACE_SHORTEST, 1, false, byDepth},
        {TRACE_SHORTEST, 2, false, byDepth}, {TRACE_SOME, 1, false, stack},
        {TRACE_NONE, 2, false, stack},       {TRACE_FASTEST, 0, false, queue},
        {TRACE_FASTEST, 1, false, byTime},   {TRACE_FASTEST, 2, false, byTime},
        {TRACE_SHORTEST, 1, true, stack},    {TRACE_FASTEST, 2, true, stack},
    };
    for (int representation = 0; representation <= 3; ++representation)
        for (const auto& c : cases) {
            // Skips the two sweep line rows for bit state hashing, which leaves 4 * 10 - 2 = 38
            // lists.
            if (c.sweepLine && representation == REPRESENTATION_BIT_STATE)
                continue;
            SCOPED_TRACE("representation " + std::to_string(representation) + " trace " +
                         std::to_string(c.trace) + " order " + std::to_string(c.order) +
                         (c.sweepLine ? " sweep line" : ""));
            VerificationOptions options;
            options.representation = representation;
            options.order = c.order;
            options.trace = c.trace;
            options.sweepLine = c.sweepLine;
            ListFactory::setOptions(options);
            std::unique_ptr<PassedWaitingList> list(ListFactory::createPassedWaitingList());
            ASSERT_NE(list, nullptr);
            pipeline::SYSTEM_KEY.send(list.get(), model->getSystem().get());
            const int bits = 1 << 12;
            pipeline::PASSEDSIZE_KEY.send(list.get(), &bits);
            list->prepare();
            const int depths[] = {1, 2, 1};
            const int times[] = {2, 1, 3};
            for (int location = 0; location < 3; ++location) {
                GlobalState* s = model->getInitial();
                s->setLocation(0, model->getSystem()->processes[0]->locations[location]);
                (*s->getMetaTable())[depthIndex] = depths[location];
                // Time has to pass first: without it the zone has no tau values high enough, and
                // the lower bound set below would leave it empty, so dbm_constrain1 would answer
                // false.
                s->delayAction();
                UnpackedRegion* zone = s->getZone();
                // For A this reads 0 - tau <= -2, that is tau >= 2; B gets 1 and C gets 3.
                ASSERT_TRUE(dbm_constrain1(zone->getMatrix(), zone->getDimension(), 0,
                                           static_cast<uint32_t>(tauClock),
                                           dbm_bound2raw(-times[location], false)));
                // The cost by time is the least tau value in the zone, here exactly the bound just
                // set.
                ASSERT_EQ(CostFunctions::tauCost(s), times[location]);
                EXPECT_TRUE(list->tryPut(*s));
                s->release();
            }
            std::string taken;
            GlobalState* out = model->allocate();
            GlobalStateReference* reference = nullptr;
            // Empties the list; tryGet answers false once nothing waits. Each state taken adds one
            // letter, location 1 giving 'A' + 1 = 'B', so a lost or repeated state shows in the
            // string too.
            while (list->tryGet(&reference)) {
                reference->writeTo(out);
                reference->release(true);
                for (int location = 0; location < 3; ++location)
                    if (out->getLocation(0) ==
                        model->getSystem()->processes[0]->locations[location])
                        taken += static_cast<char>('A' + location);
            }
            out->release();
            EXPECT_EQ(taken, c.taken);
            list->unprepare();
        }
}

// Both create calls are tried on the same options. The order matters to the passed-waiting list
// alone: representation 0 with order 3 is refused there, yet the passed list is built.
TEST_F(ListFactoryTest, RefusedRepresentationsAndOrders)
{
    const struct
    {
        int representation;
        int order;
        const char* passedWaiting;
        const char* passed; // null: the passed list is built
    } cases[] = {
        {4, 0, "Representation not supported", "Representation not supported"},
        {16, 0, "Representation not supported", "Representation not supported"},
        {17, 1, "Representation not supported", "Representation not supported"},
        {-1, 0, "Representation not supported", "Representation not supported"},
        {0, 3, "Order not supported", nullptr},
        {2, -1, "Order not supported", nullptr},
        // The order is looked at before a negative representation.
        {-1, 7, "Order not supported", "Representation not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("representation " + std::to_string(c.representation) + " order " +
                     std::to_string(c.order));
        VerificationOptions options;
        options.representation = c.representation;
        options.order = c.order;
        ListFactory::setOptions(options);
        try {
            // If the call returns instead of throwing, delete frees the list and the next line
            // records the failure. Exceptions other than Bug are not caught here and fail the
            // test.
            delete ListFactory::createPassedWaitingList();
            ADD_FAILURE() << "passed-waiting list built";
        } catch (const Bug& e) {
            EXPECT_STREQ(e.what(), c.passedWaiting);
        }
        if (c.passed == nullptr) {
            std::unique_ptr<PassedList> list(ListFactory::createPassedList());
            EXPECT_NE(list, nullptr);
            continue;
        }
        try {
            delete ListFactory::createPassedList();
            ADD_FAILURE() << "passed list built";
        } catch (const Bug& e) {
            EXPECT_STREQ(e.what(), c.passed);
        }
    }
}

} // namespace
