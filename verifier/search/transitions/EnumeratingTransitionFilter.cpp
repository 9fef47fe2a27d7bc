/*
 * Streams the transitions of a borrowed state to the sink as they are enumerated, then sends an
 * item without edges as the end marker.
 */
#include "verifier/search/transitions/EnumeratingTransitionFilter.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void EnumeratingTransitionFilter::prepare()
{
    if (!system)
        throw Bug("Transition filter prepared without a system");
    enumerator.prepare(system);
}

void EnumeratingTransitionFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool EnumeratingTransitionFilter::tryPut(GlobalState& state)
{
    assert(sink != nullptr);
    enumerator.explore(&state, *this);
    // Also sent when no transition was found, so the sink can tell a finished state from one still
    // being enumerated.
    Transition end(&state, ConstEdgeArray::empty());
    return sink->tryPut(&end);
}

void EnumeratingTransitionFilter::found(GlobalState* state, const Edge** edges)
{
    // Wraps the enumerator's buffer without interning it. The next find rewrites that buffer, so a
    // sink that keeps the edges needs its own copy.
    Transition transition(state, ConstEdgeArray(edges));
    sink->tryPut(&transition);
}

pipeline::Connectable* createEnumeratingTransitionFilter()
{
    return new EnumeratingTransitionFilter();
}
