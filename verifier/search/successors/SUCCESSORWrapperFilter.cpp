#include "verifier/search/successors/SUCCESSORWrapperFilter.h"

#include "base/ScopeGuard.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"

#include <cassert>

SUCCESSORWrapperFilter::SUCCESSORWrapperFilter(
    std::unique_ptr<pipeline::Filter<GlobalState, GlobalState>> owned)
    : inner(owned.get())
{
    assert(inner != nullptr);
    parts.add(owned.release());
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
    const base::ScopeGuard restore([&] { current = outer; });
    return inner->tryPut(OwnedState(transition->state));
}

bool SUCCESSORWrapperFilter::wrap(OwnedState&& state)
{
    current.state = state.release();
    Transition item = current;
    return sink->tryPut(&item);
}

SUCCESSORWrapperFilter*
createSuccessorWrapperFilter(pipeline::Filter<GlobalState, GlobalState>* inner)
{
    // Held until the wrapper has it: making the wrapper may run out of memory.
    std::unique_ptr<pipeline::Filter<GlobalState, GlobalState>> held(inner);
    return new SUCCESSORWrapperFilter(std::move(held));
}
