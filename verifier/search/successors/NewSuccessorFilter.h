// The discrete and zone effect of a transition.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/network/System.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

// Turns (s, e1 .. ek) into the successor, in place in s: every edge's clock
// guard on the zone (the first that fails releases s: false), the targets,
// the system's pre-assignment, every edge's update in order, the system's
// post-assignment. A CannotEvaluateExpression over these steps releases s
// and answers false (writing "State discarded: " and the message to
// standard error while warnings is set). Then a successor whose cost
// reaches the pruning bound is released (false). Invariants are left to
// the delay filter. Otherwise the sink's answer.
// Keys: SYSTEM (counted; the pre- and post-assignment are taken then),
// MINCOST (integer copied), PRUNING (cost function).
class NewSuccessorFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Takes the item's state over; an exception passing before the sink
    // has it releases the state first.
    bool tryPut(Transition* transition) override;

private:
    base::Pointer<System> system;
    base::Pointer<Expression> preAssignment;
    base::Pointer<Expression> postAssignment;
    int (*pruning)(const GlobalState*) = nullptr;
    int pruningBound = 0x3fffffff;
};

// A new NewSuccessorFilter, owned by the caller.
pipeline::Connectable* createNewSuccessorFilter();
