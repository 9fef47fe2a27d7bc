// Stages that see the transitions of each state a search explores.
#pragma once
#include "verifier/pipeline/Connectable.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;

// Two stages owned by the feed: one before the successor stage (each
// transition with its source, not yet cut by the guards), one after it
// (each successor, before sorting, traces and delay). Each passes its items
// on as the successor stage would take or give them: the exploration's
// successors are not changed. A search given a feed (under QUERY_EXPLORED
// only) tells it each state it is about to explore and tests its property on
// that state only after the state's transitions went through the stages, so
// that the test can be made from them.
class ExploredStateFeed : public pipeline::Connectable
{
public:
    // The state whose transitions follow: the copy the property will be
    // tested on, alive and unchanged until explored.
    virtual void exploring(const GlobalState* state) = 0;
    // The property was tested on the state (or an exception left its
    // exploration): nothing of it is kept.
    virtual void explored() = 0;
    // Owned by the feed, alive as long as it is.
    virtual pipeline::Filter<Transition, Transition>* beforeSuccessors() = 0;
    virtual pipeline::Filter<Transition, Transition>* afterSuccessors() = 0;
};
