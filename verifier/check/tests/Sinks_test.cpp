// The sinks at the end of a reachability search, the progress filter and
// the cost functions of shortest and fastest traces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/CostFunctions.h"
#include "verifier/check/JobProgressFilter.h"
#include "verifier/check/StopSink.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/recordingJob.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/PassedWaitingList.h"

namespace {

// Records what a sink sends back to its search.
class RecordingOwner : public pipeline::Connectable
{
public:
    // Both keys arrive through this one method, so the key's address decides how the value is
    // read. STOP is counted without touching its value, and other keys are dropped.
    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::STOP_KEY)
            ++stops;
        else if (key == pipeline::MINCOST_KEY)
            minCosts.push_back(*pipeline::MINCOST_KEY.read(value));
    }
    int stops = 0;
    std::vector<int> minCosts;
};

// The cost the tests give a state: its first integer.
int integerCost(const GlobalState* s)
{
    // The fixture's model declares i as its only integer, so index 0 is the cell that withCost
    // writes.
    return (*s->getIntegerTable())[0];
}

// Gives the tests a one-location model whose integer i serves as the cost of a state.
class SinksTest : public ModelFixture
{
protected:
    // The base set-up has to run before a model is activated. A failed assertion here keeps the
    // test body from running, so the tests use model unchecked.
    void SetUp() override
    {
        ModelFixture::SetUp();
        XmlTemplate p;
        p.name = "P";
        p.locations = {{"A", ""}};
        model = activate(xmlModel("clock x; int i;", {p}, "system P;"));
        ASSERT_NE(model, nullptr);
    }

    // Starts from the initial state and changes only i. The caller has to release the result.
    GlobalState* withCost(int cost)
    {
        GlobalState* s = model->getInitial();
        s->getIntegerReference()[0] = cost;
        return s;
    }

    TavrinSystem* model = nullptr;
};

TEST_F(SinksTest, StopSinkKeepsACopyOfTheFirstGoal)
{
    RecordingOwner owner;
    {
        StopSink sink(&owner, nullptr);
        // The bound is sent on construction, before a goal arrives, and equals the cost the sink
        // reports while it has found nothing.
        EXPECT_EQ(owner.minCosts, std::vector<int>{1073741823});
        EXPECT_EQ(sink.getFound(), nullptr);
        EXPECT_EQ(sink.getCost(), 1073741823);

        // Two goals of one step: the search finishes the state in hand
        // after STOP, so the second arrives too. The first is the answer.
        GlobalState* first = withCost(3);
        first->traceIndex = 5;
        GlobalState* second = withCost(4);
        EXPECT_TRUE(sink.tryPut(*first));
        EXPECT_TRUE(sink.tryPut(*second));
        ASSERT_NE(sink.getFound(), nullptr);
        // A different object with equal content and the same trace index: the sink holds a copy,
        // so the caller can release its own state.
        EXPECT_NE(sink.getFound(), first);
        EXPECT_TRUE(sink.getFound()->equalState(first));
        EXPECT_EQ(sink.getFound()->traceIndex, 5);
        // Two goals were accepted, but only the first sent STOP.
        EXPECT_EQ(owner.stops, 1);
        // Without a cost function the cost stays at its starting value even after a goal is found.
        EXPECT_EQ(sink.getCost(), 1073741823);
        first->release();
        second->release();
    }
    // With a cost function the kept state's cost is recorded.
    StopSink costed(&owner, &integerCost);
    GlobalState* goal = withCost(8);
    costed.tryPut(*goal);
    EXPECT_EQ(costed.getCost(), 8);
    goal->release();
}

// Unlike the stop sink, this one lets the search go on after a goal, since a cheaper one may
// follow.
TEST_F(SinksTest, MinCostSinkKeepsTheFirstCheapestAndLowersTheBound)
{
    RecordingOwner owner;
    MinCostSink sink(&owner, &integerCost);
    std::vector<GlobalState*> offered;
    for (int cost : {7, 5, 5, 9}) {
        offered.push_back(withCost(cost));
        // Trace indices run from 1 to 4 in the order offered, which tells the two states of cost 5
        // apart.
        offered.back()->traceIndex = static_cast<int>(offered.size());
        EXPECT_TRUE(sink.tryPut(*offered.back()));
    }
    // 7 and the first 5 each lower the bound and are sent. The second 5 only ties and 9 is dearer,
    // so neither sends anything.
    EXPECT_EQ(owner.minCosts, (std::vector<int>{1073741823, 7, 5}));
    EXPECT_EQ(owner.stops, 0);
    EXPECT_EQ(sink.getCost(), 5);
    ASSERT_NE(sink.getFound(), nullptr);
    // Index 2 is the first state of cost 5; replacing on a tie would give 3.
    EXPECT_EQ(sink.getFound()->traceIndex, 2);
    for (GlobalState* s : offered)
        s->release();
}

// A list that only answers its size.
class SizedList : public PassedWaitingList
{
public:
    bool tryPut(GlobalState&) override { return true; }
    bool tryGet(GlobalStateReference**) override { return false; }
    // The one answer the filter test varies, through the public field, to imitate a growing or
    // shrinking waiting list.
    int getSize() const override { return size; }
    pipeline::Source<GlobalStateReference*>* enumerate() const override { return nullptr; }
    bool lookup(GlobalState*) override { return false; }
    void clear() override { }
    int getNumberOfStates() const override { return 0; }
    int size = 0;
};

class CountingSink : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* item) override
    {
        // Recorded before answering, so a refused item is listed too.
        items.push_back(item);
        return answer;
    }
    std::vector<Transition*> items;
    bool answer = true;
};

TEST_F(SinksTest, ProgressFilterReportsTheWaitingStates)
{
    std::unique_ptr<pipeline::Connectable> made(createJobProgressFilter());
    auto* filter = dynamic_cast<JobProgressFilter*>(made.get());
    ASSERT_NE(filter, nullptr);
    RecordingJob job(1, ORKA::expression_t());
    SizedList list;
    CountingSink sink;
    filter->setSink(&sink);
    pipeline::JOB_KEY.send(filter, &job);
    pipeline::PWLIST_KEY.send(filter, &list);
    pipeline::STOP_KEY.send(filter, nullptr); // ignored
    filter->prepare();

    Transition item(nullptr, ConstEdgeArray::empty());
    list.size = 3;
    EXPECT_TRUE(filter->tryPut(&item));
    list.size = 1;
    // A refusal by the next sink has to come back through the filter. The job is still told of the
    // 1 waiting state, and the item still counts.
    sink.answer = false;
    EXPECT_FALSE(filter->tryPut(&item));
    EXPECT_EQ(job.statesToBeExplored, (std::vector<int>{3, 1}));
    EXPECT_EQ(sink.items, (std::vector<Transition*>{&item, &item}));
    EXPECT_EQ(filter->getCount(), 2);
    // Preparing again starts the count from zero for another run.
    filter->prepare();
    EXPECT_EQ(filter->getCount(), 0);
}

TEST_F(SinksTest, DepthAndTauCosts)
{
    // The system activated in SetUp is dropped and the globals are reset first, so that the
    // registries describe only the system activated below.
    systems.clear();
    resetGlobals();
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}};
    TavrinSystem* timed = activate(xmlModel("clock x;", {p}, "system P;"), true, true);
    ASSERT_NE(timed, nullptr);

    // Without their variables the costs are refused, not read at -1.
    GlobalState* s = timed->getInitial();
    // Has to come before setDepthIdx below, while no index for the depth is set.
    EXPECT_THROW(CostFunctions::depthCost(s), Bug);
    // This system does have the clock, so its absence is imitated with -1. The index is put back
    // because the zone cells below are addressed with it.
    const int32_t tau = tauClock;
    tauClock = -1;
    EXPECT_THROW(CostFunctions::tauCost(s), Bug);
    tauClock = tau;

    CostFunctions::setDepthIdx(metaInfo.find("#depth"));
    EXPECT_EQ(CostFunctions::getDepthIdx(), 0);
    // Index 0 is where the depth was just found, so the cost is the value written here.
    s->getMetaReference()[0] = 6;
    EXPECT_EQ(CostFunctions::depthCost(s), 6);

    // #tau >= 4 (x0 - tau <= -4), and strict: #tau > 4 still costs 4.
    UnpackedRegion* zone = s->getZone();
    for (int32_t raw : {dbm_bound2raw(-4, false), dbm_bound2raw(-4, true)}) {
        zone->at(0, static_cast<uint32_t>(tau)) = raw;
        EXPECT_EQ(CostFunctions::tauCost(s), 4);
    }
    // A lower bound of 0 means that no time has to have passed, so the cost is 0.
    zone->at(0, static_cast<uint32_t>(tau)) = dbm_bound2raw(0, false);
    EXPECT_EQ(CostFunctions::tauCost(s), 0);
    s->release();
}

} // namespace
