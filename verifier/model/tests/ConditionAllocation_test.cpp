// Guards and invariants are evaluated for every successor: their evaluation
// must not touch the heap. Counts every allocation of the process.
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/tests/conditions_fixture.h"

#include "dbm/dbm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

using namespace conditiontest;
using Condition_ = base::Pointer<TCTLExpression>;

TEST(ConditionAllocation, EvaluationAllocatesNothing)
{
    StateWorld world(3, 1);
    Matrix zone(9);
    dbm_init(zone.data(), 3);
    const Condition_ x = clockConstraint(1, 0, 4, false), y = clockConstraint(0, 2, -1, true);
    // The constant 0 on the left makes the third condition go on to y, so a failing left side is
    // covered too; in the fourth the conjunction already holds.
    const Condition_ conditions[] = {
        x,
        conjunction(x, y),
        Condition_(new OrExpr(adaptor(constant(0)), y)),
        Condition_(new OrExpr(conjunction(x, y), clockConstraint(2, 1, 3, false))),
    };
    UnpackedRegion* given = UnpackedRegion::create(3, true);
    GlobalState* state = world.state(zone);
    for (const Condition_& condition : conditions) {
        // Evaluation narrows the state's zone in place, so each round starts from the full zone
        // again. The copy comes before the counter is read, because only the evaluation is to be
        // measured.
        std::copy(zone.begin(), zone.end(), state->getZone()->getMatrix());
        const size_t before = allocations;
        EXPECT_TRUE(condition->evaluate(state));
        EXPECT_EQ(allocations, before);
    }
    const auto* clock = dynamic_cast<const ClockExpr*>(y.get());
    // The zone is not restored here: it still carries what the last condition left in it. That
    // condition contained y, so y has to hold on it again.
    const size_t before = allocations;
    EXPECT_TRUE(clock->evaluateFuzzy(state, given));
    EXPECT_EQ(allocations, before);
    state->release();
    UnpackedRegion::remove(given);
}

} // namespace
