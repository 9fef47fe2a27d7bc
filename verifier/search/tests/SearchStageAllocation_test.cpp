// The extrapolation, reduction, trace and sorting stages allocate nothing per
// state once warm: counted through a replaced global operator new.
#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/successors/SortingFilter.h"
#include "verifier/search/traces/TraceStoreFilter.h"
#include "verifier/search/transitions/Transition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

using fixture::ClockConstraint;
using fixture::NO_CLOCK;
using Rel = ClockConstraint::Relation;

// Releases every state back to the pool; answers alternately, or always
// false when refusing.
class ReleasingSink : public pipeline::Sink<GlobalState>, public pipeline::Sink<Transition>
{
public:
    explicit ReleasingSink(bool refusing = false) : refusing(refusing) { }
    // The state is not moved on, so it goes back when the caller's OwnedState ends. The counter
    // rises only in a sink that isn't refusing: the first state makes it 1 and is accepted, the
    // second makes it 2 and is turned down.
    bool tryPut(OwnedState&&) override { return !refusing && (++count & 1) != 0; }
    bool refusing;
    // The temporary OwnedState takes the state out of the transition and has released it by the
    // time the call returns.
    bool tryPut(Transition* transition) override { return tryPut(OwnedState(transition->state)); }
    size_t count = 0;
};

// Clocks x, y, z; guards with two crossing differences and plain bounds,
// one location resetting z on the way back.
fixture::NetworkSpec network()
{
    fixture::NetworkSpec spec;
    int x = spec.clock("x"), y = spec.clock("y"), z = spec.clock("z");
    fixture::ProcessSpec& p = spec.process("P");
    int a = p.location("A", false, false, {{x, NO_CLOCK, Rel::LessEqual, 9}});
    int b = p.location("B");
    // The two guards cross: x - y at most 2 and y - x below 1 leave a band that a wide zone
    // overlaps on both sides.
    p.edge(a, b).clockGuard = {{x, y, Rel::LessEqual, 2}, {y, x, Rel::Less, 1}};
    p.edge(b, a).resets = {{z, 0}};
    p.edge(b, b).clockGuard = {{z, NO_CLOCK, Rel::Greater, 4}};
    return spec;
}

// States in A or B whose zone lies across both differences, copied from
// templates (copies come from the pool).
class WideStates
{
public:
    explicit WideStates(const fixture::SystemFixture& fixture)
    {
        for (int location : {0, 1}) {
            GlobalState* state = fixture.state({location});
            int32_t* m = state->getZone()->getMatrix();
            // Dimension 4 is the three clocks and the reference clock. With clock 1 up to 20 and
            // clock 2 up to 3, the zone holds the point (20, 0), whose difference of 20 exceeds 2,
            // and the point (0, 3), whose opposite difference of 3 is not below 1.
            dbm_init(m, 4);
            dbm_constrain1(m, 4, 1, 0, dbm_bound2raw(20, false));
            dbm_constrain1(m, 4, 2, 0, dbm_bound2raw(3, false));
            templates[location] = state;
        }
    }
    ~WideStates()
    {
        for (GlobalState* state : templates)
            state->release();
    }
    // The caller owns the copy. The templates stay unchanged, so every round feeds the stages the
    // same zones.
    GlobalState* operator()(int location) const { return templates[location]->copy(); }

private:
    GlobalState* templates[2] = {};
};

TEST(SearchStageAllocationTest, NothingIsAllocatedPerStateOnceWarm)
{
    fixture::SystemFixture fixture(network());
    // Declared after the fixture and so destroyed before it: the templates are released while the
    // system and its pool still exist.
    WideStates wideState(fixture);
    // The filters are given the address of this object, so it is declared ahead of them and
    // outlives them.
    NormalisationInfo property;
    ReleasingSink sink;
    std::unique_ptr<pipeline::Connectable> made[] = {
        std::unique_ptr<pipeline::Connectable>(createDifferenceNormalisationFilter()),
        std::unique_ptr<pipeline::Connectable>(createLocalNormalisationFilter()),
        std::unique_ptr<pipeline::Connectable>(createLULocalNormalisationFilter()),
    };
    for (auto& object : made) {
        auto* filter = dynamic_cast<pipeline::Filter<GlobalState, GlobalState>*>(object.get());
        filter->setSink(&sink);
        // The system and the property information go in before prepare, and prepare runs before
        // the first state.
        pipeline::SYSTEM_KEY.send(filter, fixture.system());
        pipeline::EXPRESSION_INFO_KEY.send(filter, &property);
        filter->prepare();
    }
    base::Pointer<TraceStore> store(new MemoryTraceStore);
    // This entry stays in the store throughout; the states sent to the trace filter name it
    // through traceIndex 0.
    store->put(ConstEdgeArray(), -1);
    // Every entry is taken back: put and pop at the same place each time.
    ReleasingSink refusing(true);
    TraceStoreFilter traces;
    traces.setSink(&refusing);
    pipeline::TRACESTORE_KEY.send(traces, store.get());
    std::unique_ptr<pipeline::Connectable> sorting(RandomSortingFilter::newInstance());
    auto* sorter = dynamic_cast<RandomSortingFilter*>(sorting.get());
    sorter->setSink(&sink);

    // One round sends 3 x 2 = 6 states through the extrapolation filters, 4 through the trace
    // filter and 4 through the sorter.
    auto round = [&] {
        for (auto& object : made)
            for (int location : {0, 1})
                dynamic_cast<pipeline::Sink<GlobalState>*>(object.get())
                    ->tryPut(OwnedState(wideState(location)));
        for (int k = 0; k < 4; ++k) {
            Transition t(wideState(0), ConstEdgeArray::empty());
            t.state->traceIndex = 0;
            traces.tryPut(&t);
            Transition u(wideState(1), ConstEdgeArray::empty());
            sorter->tryPut(&u);
        }
        // Ends the explored state, so that the sorter hands on its four successors. Without it the
        // collection would grow from round to round.
        sorter->notifyAfter(true);
    };
    // The first rounds fill the state pool and bring the buffers to their working size; the
    // counter is read only after them.
    round();
    round();
    size_t before = allocations;
    size_t passed = sink.count;
    // No test macro stands inside the measured loop, since its own allocations could be counted
    // too.
    for (int k = 0; k < 1000; ++k)
        round();
    EXPECT_EQ(allocations, before);
    // Ten states a round reach this sink if no zone is split, 10000 in all. Only a split can push
    // the count above that. The states of the trace filter go to the refusing sink and don't count
    // here.
    EXPECT_GT(sink.count - passed, 1000u * (6 + 4)) << "the difference filter split the zones";
    // Only the initial entry is left, so each refused state had its entry taken back.
    EXPECT_EQ(store->getSize(), 1);
}

} // namespace
