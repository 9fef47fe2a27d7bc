#include "verifier/search/successors/SUCCESSORWrapperFilter.h"

#include "verifier/pipeline/FunctionToSinkAdapter.h"

#include <cassert>

SUCCESSORWrapperFilter::SUCCESSORWrapperFilter(pipeline::Filter<GlobalState, GlobalState>* inner)
    : inner(inner)
{
    assert(inner != nullptr);
    parts.add(inner);
    auto* adapter = pipeline::newMemberSink(this, &SUCCESSORWrapperFilter::wrap);
    parts.add(adapter);
    inner->setSink(adapter);
}

bool SUCCESSORWrapperFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    // Saved so that a nested use through the sink leaves this pair intact.
    const Transition outer = current;
    current = *transition;
    try {
        const bool answer = inner->tryPut(transition->state);
        current = outer;
        return answer;
    } catch (...) {
        current = outer;
        throw;
    }
}

bool SUCCESSORWrapperFilter::wrap(GlobalState* state)
{
    current.state = state;
    Transition item = current;
    return sink->tryPut(&item);
}

SUCCESSORWrapperFilter*
createSuccessorWrapperFilter(pipeline::Filter<GlobalState, GlobalState>* inner)
{
    return new SUCCESSORWrapperFilter(inner);
}
