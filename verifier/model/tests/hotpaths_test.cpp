// The per-successor operations of the compiled model allocate nothing once
// warm: counted through a replaced global operator new.
#include "dbm/dbm.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemSketch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

TEST(HotPaths, StateOperationsAndQueriesAllocateNothingOnceWarm)
{
    resetVerifierGlobals();
    base::Pointer<System> system;
    {
        // The sketch lives only in this block; the measured work uses the built system alone.
        SystemSketch sketch;
        const int x = sketch.clock("x");
        sketch.clock("y");
        const int v = sketch.integer("v", 0, 9);
        sketch.meta("m", 0, 9);
        const int urgent = sketch.channel("u", true);
        const int s = sketch.process("S");
        sketch.location(s, "A", false, false, sketch::clockBound(x, 0, 10, false));
        sketch.location(s, "B");
        sketch.edge(s, 0, 1)
            .send(urgent)
            .guard(sketch::integerEquals(v, 0))
            .clockGuard(sketch::clockBound(0, x, -2, true))
            .update(sketch::clockReset(x, 0));
        const int r = sketch.process("R");
        sketch.location(r, "C");
        sketch.edge(r, 0, 0).receive(urgent).guard(sketch::integerEquals(v, 1));
        system = sketch.build();
    }
    // Edge 0 of S, closed by a null entry.
    const Edge* label[2] = {system->processes[0]->edges[0].get(), nullptr};
    UnpackedRegion* zone = UnpackedRegion::create(3, true);
    // Clock 1 minus the reference is at most 7, tighter than the invariant x <= 10 of location A.
    const constraint_t bound{1, 0, dbm_bound2raw(7, false)};

    // Runs the operations on pooled states and releases each state it takes. One kept back would
    // drain the pool and show up as an allocation in a later round. The expectations run inside
    // the counted region too, so they must not allocate when they pass.
    auto successorWork = [&] {
        GlobalState* state = system->calcInitial();
        GlobalState* other = state->copy();
        *other = *state;
        other->delayAction();
        EXPECT_TRUE(system->evalInvariant(other));
        EXPECT_TRUE(other->tighten(&bound, 1));
        other->reset(2, 1);
        EXPECT_TRUE(state->discEqual(other));
        EXPECT_EQ(other->relation(state), DIFFERENT); // y differs
        // With v at 0, S could send on u, but R receives only when v is 1, so no pair is ready.
        EXPECT_FALSE(system->hasUrgentEdges(other));
        EXPECT_EQ(system->committed(other), 0);
        EXPECT_FALSE(system->isUrgentState(other));
        EXPECT_TRUE(label[0]->evalIntegerGuards(other));
        // The delay and the bound leave x between 0 and 7, so the guard x > 2 still has values to
        // accept.
        EXPECT_TRUE(label[0]->evalClockGuards(other));
        label[0]->resetAssigns(other);
        EXPECT_TRUE(system->noSave(ConstEdgeArray(label), other)); // S has no cycle
        // Starts each round from the zone of all clock values, not from what stepBack left in it.
        dbm_init(zone->getMatrix(), 3);
        EXPECT_TRUE(system->stepBack(state, ConstEdgeArray(label), zone));
        EXPECT_TRUE(ConstEdgeArray(label).intern().equals(ConstEdgeArray(label)));
        GlobalState* discrete = other->discreteCopy();
        discrete->release();
        other->release();
        state->release();
    };
    allocations = 0;
    successorWork(); // warm: pool blocks, recorder buffers, intern entry
    // Without this check a counter that never counts would make the zero below pass.
    EXPECT_GT(allocations, 0u) << "the counter sees allocations";
    allocations = 0;
    // Ten rounds also catch a buffer that grows a little on each call and allocates only now and
    // then.
    for (int round = 0; round < 10; ++round)
        successorWork();
    EXPECT_EQ(allocations, 0u);

    UnpackedRegion::remove(zone);
    // The system is dropped before the globals it was built on are reset.
    system = nullptr;
    resetVerifierGlobals();
}

} // namespace
