#include "server/transitionlisting.h"

#include "server/wireformat.h"

#include "verifier/model/state/OwnedState.h"

#include <cassert>

bool SourceFilter::tryPut(Transition* transition)
{
    assert(sink != nullptr && source == nullptr);
    // The item's state is ours until the sink has it: the copy may run out
    // of memory.
    OwnedState given(transition->state);
    OwnedState copy(given->copy());
    transition->state = given.release();
    source = copy.get();
    struct Clear
    {
        GlobalState*& source;
        ~Clear() { source = nullptr; }
    } clear{source};
    return sink->tryPut(transition);
}

bool PrintTransitionSink::tryPut(Transition* transition)
{
    OwnedState target(transition->state);
    assert(filter->getSource() != nullptr);
    writeGlobalState(filter->getSource());
    writeEdgeArray(transition->edges);
    writeGlobalState(target.get());
    return true;
}
