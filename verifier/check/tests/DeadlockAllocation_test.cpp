// E<> deadlock evaluates the atom on every new state of a search: once warm
// a call takes its blocks from the state pool and allocates nothing else.
// Counted through a replaced global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "dbm/constraints.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/network/Process.h"

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

class DeadlockAllocation : public ModelFixture
{ };

TEST_F(DeadlockAllocation, WarmEvaluationsAllocateNothing)
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}, {"B", "y <= 4"}, {"C", ""}, {"D", ""}};
    p.edges = {{"A", "B", "x <= 5", "", "x = 0"},
               {"A", "C", "y >= 2 && y <= 3 && i == 0", "", "i = 1"},
               {"B", "A", "", "", ""},
               {"D", "A", "x >= 7", "", ""}};
    TavrinSystem* s = activate(xmlModel("clock x, y; int i;", {p}, "system P;"));
    ASSERT_NE(s, nullptr);
    base::Pointer<TCTLExpression> deadlock = new CDDDeadlockExpr(s->getSystem());
    base::Pointer<TCTLExpression> notDeadlock = deadlock->negate();

    // Each state takes another way through the predicate: cuts that leave
    // part of the zone, one cut covering it after a delay, a transition
    // open from all of it at once, no transition at all.
    struct Row
    {
        const char* name;
        int location;
        int upper; // x == y <= upper
        bool deadlocked;
        bool live;
    };
    const Row rows[] = {
        {"A, x == y <= 9: dead above 5", 0, 9, true, true},
        {"D, x == y <= 1: D -> A after a delay", 3, 1, false, true},
        {"B, x == y <= 4: B -> A at once", 1, 4, false, true},
        {"C: nowhere to go", 2, 9, true, false},
    };
    base::Pointer<System> compiled = s->getSystem();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GlobalState* state = s->getInitial();
        state->setLocation(0, compiled->processes[0]->locations[row.location]);
        state->delayAction();
        constraint_t window[1] = {{1, 0, dbm_bound2raw(row.upper, false)}};
        ASSERT_TRUE(state->tighten(window, 1));

        for (int warm = 0; warm < 3; ++warm) {
            EXPECT_EQ(deadlock->evaluate(state), row.deadlocked);
            EXPECT_EQ(notDeadlock->evaluate(state), row.live);
        }
        const size_t before = allocations;
        for (int n = 0; n < 1000; ++n) {
            EXPECT_EQ(deadlock->evaluate(state), row.deadlocked);
            EXPECT_EQ(notDeadlock->evaluate(state), row.live);
        }
        EXPECT_EQ(allocations - before, 0u);
        state->release();
    }
}

} // namespace
