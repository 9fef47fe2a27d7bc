// The transition and successor stages allocate nothing per state once
// warm: counted through a replaced global operator new.
#include "dbm/constraints.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/model/tests/support/exampleNetworks.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/EvaluateClockGuardFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/tests/searchHarness.h"
#include "verifier/search/transitions/EnumeratingTransitionFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

using fixture::NO_CLOCK;
using Rel = fixture::ClockConstraint::Relation;

// Two pipelines run from the same source state: the chain from the transition filter to the query
// filter, and the enumerating filter alone. Stages may allocate while they warm up, but not
// afterwards.
TEST(TransitionAllocation, ExplorationsAllocateNothingOnceWarm)
{
    fixture::SystemFixture f(fixture::handshakeBroadcastUrgent());
    NewTransitionFilter transitions;
    EvaluateClockGuardFilter guards;
    NewSuccessorFilter successor;
    DelayFilter delay;
    SuccessorToGlobalStateFilter toState;
    QueryFilter query;
    harness::CountingSink<GlobalState&> goals; // the states that satisfy the property
    transitions.setSink(&guards);
    guards.setSink(&successor);
    successor.setSink(&delay);
    delay.setSink(&toState);
    toState.setSink(&query);
    query.setSink(&goals);
    base::Pointer<TCTLExpression> property =
        new OrExpr(fixture::clockCondition({{0, NO_CLOCK, Rel::LessEqual, 1}}),
                   fixture::clockCondition({{1, NO_CLOCK, Rel::GreaterEqual, 3}}));
    std::vector<pipeline::Connectable*> chain{&transitions, &guards,  &successor,
                                              &delay,       &toState, &query};
    // Each stage receives the system and the property before its prepare runs.
    for (pipeline::Connectable* stage : chain) {
        pipeline::SYSTEM_KEY.send(stage, f.system());
        pipeline::EXPRESSION_KEY.send(stage, property.get());
        stage->prepare();
    }

    EnumeratingTransitionFilter enumerating;
    harness::CountingSink<Transition> listed; // the transitions of the enumerating filter
    enumerating.setSink(&listed);
    pipeline::SYSTEM_KEY.send(enumerating, f.system());
    enumerating.prepare();

    GlobalState* source = f.state({0, 0}, {1});
    source->delayAction();
    // Limits clock 1 to at most 5 after the delay. If tighten fails there is no usable source, so
    // the test stops there.
    constraint_t window[1] = {{1, 0, dbm_bound2raw(5, false)}};
    ASSERT_TRUE(source->tighten(window, 1));

    auto explore = [&]() {
        // The chain takes over the state it is given, so it gets a copy and source survives every
        // run. The copy is made inside the measured loop and must not allocate either.
        transitions.tryPut(OwnedState(source->copy()));
        enumerating.tryPut(*source);
    };
    for (int k = 0; k < 10; ++k)
        explore();
    const long goalsBefore = goals.count;
    // Read last, directly before the loop, so that only the loop is counted.
    const size_t before = allocations;
    for (int k = 0; k < 1000; ++k)
        explore();
    EXPECT_EQ(allocations - before, 0u);
    // Without this check, a chain that stopped early would pass with no allocations at all.
    EXPECT_GT(goals.count, goalsBefore) << "the chain did its work";
    // The 10 warm-up runs count as well: 1010 runs of three puts make 3030.
    EXPECT_EQ(listed.count, 1010 * 3) << "two transitions and the end marker each time";
    source->release();
}

} // namespace
