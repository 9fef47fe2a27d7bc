/*
 * Replays a stored state and, through a private chain, the unsaved states reachable from it.
 * tryPut sends a copy into the transition filter; expand picks the transitions to follow, the
 * successor and delay filters compute the result, and reinsert forwards it after sending another
 * copy round the same chain. The recursion is therefore depth first and runs on the call stack,
 * with depth counting its levels and regenerated stopping repeats. prepare must run before the
 * first state, since it wires the chain.
 */
#include "verifier/search/successors/ExpansionFilter.h"

#include "base/stackdepth.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/traces/TraceStoreFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <cassert>
#include <utility>

namespace {

template <class T>
T* kindOf(pipeline::Connectable* part)
{
    T* typed = dynamic_cast<T*>(part);
    if (typed == nullptr)
        throw Bug("Search stage missing: %s", "expansion stage");
    return typed;
}

// Unwinds the nesting count on every way out of reinsert.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth;
};

} // namespace

ExpansionFilter::ExpansionFilter()
{
    pipeline::Connectable* part = createNewTransitionFilter();
    // Each part is handed over before its type is checked, so a Bug thrown by kindOf leaves none
    // without an owner.
    parts.add(part);
    transitions = kindOf<pipeline::Filter<GlobalState, Transition>>(part);
    part = createNewSuccessorFilter();
    parts.add(part);
    successors = kindOf<pipeline::Filter<Transition, Transition>>(part);
    part = createDelayFilter();
    parts.add(part);
    delay = kindOf<pipeline::Filter<Transition, Transition>>(part);
    auto* expandAdapter = pipeline::newMemberSink(this, &ExpansionFilter::expand);
    parts.add(expandAdapter);
    expandEntry = expandAdapter;
    auto* reinsertAdapter = pipeline::newMemberSink(this, &ExpansionFilter::reinsert);
    parts.add(reinsertAdapter);
    reinsertEntry = reinsertAdapter;
    part = createSuccessorToGlobalStateFilter();
    parts.add(part);
    toState = kindOf<pipeline::Filter<Transition, GlobalState>>(part);
    part = createTraceStoreFilter();
    parts.add(part);
    traceStore = kindOf<pipeline::Filter<Transition, Transition>>(part);
}

void ExpansionFilter::setProperty(const int* key, const void* value)
{
    parts.setProperty(key, value);
    if (key == pipeline::SYSTEM_KEY)
        system = base::Pointer<System>(pipeline::SYSTEM_KEY.read(value));
    else if (key == pipeline::TRACESTORE_KEY)
        tracing = pipeline::TRACESTORE_KEY.read(value) != nullptr;
}

void ExpansionFilter::prepare()
{
    parts.prepare();
    transitions->setSink(expandEntry);
    if (tracing) {
        // The trace store sits before the delay, so it sees successors whose zone has not yet been
        // delayed.
        successors->setSink(traceStore);
        traceStore->setSink(delay);
    } else
        successors->setSink(delay);
    delay->setSink(toState);
    toState->setSink(reinsertEntry);
    regenerated.clear();
    depth = 0;
}

bool ExpansionFilter::tryPut(GlobalStateReference* reference)
{
    assert(reference != nullptr && sink != nullptr && system);
    // A refusal deeper down unwinds every level: each gives its waiting
    // state back.
    OwnedState state(GlobalState::create(system.get()));
    reference->writeTo(state.get());
    // Only after writeTo has copied the stored state out of it.
    reference->release(false);
    if (spaceOpt != REDUCTION_NONE) {
        DepthGuard nested(depth);
        // The chain consumes what it is given, so it gets a copy and the original stays for the
        // sink. Its answer is ignored.
        transitions->tryPut(OwnedState(state->copy()));
    }
    return sink->tryPut(std::move(state));
}

bool ExpansionFilter::expand(Transition* transition)
{
    GlobalState* state = transition->state;
    const ConstEdgeArray edges = transition->edges;
    for (size_t k = 0; edges[k] != nullptr; ++k)
        state->setLocation(static_cast<unsigned>(edges[k]->processIndex), edges[k]->target);
    if (spaceOpt != REDUCTION_ANY && system->committed(state) == 0) {
        state->release();
        return false;
    }
    // Where noSave is false the branch ends here: such a successor is not one the earlier search
    // left out.
    if (!system->noSave(edges, state)) {
        state->release();
        return false;
    }
    return successors->tryPut(transition);
}

bool ExpansionFilter::reinsert(OwnedState&& state)
{
    // Interleavings meet in the same unsaved state; expanding it again
    // only repeats work and, along cycles of unsaved states, never ends.
    const auto* words = reinterpret_cast<const char*>(state->getLocationWords());
    // The length is explicit because the payload may contain zero bytes. Five payload words, for
    // instance, give a 20-byte key.
    scratchKey.assign(words, GlobalState::payloadWords(system.get()) * sizeof(uint32_t));
    // Inserted before the state is expanded, so a cycle that leads back here finds its key and
    // stops.
    if (!regenerated.insert(scratchKey).second)
        return false;
    // tryPut already holds one level, so the first state to arrive sees depth 1; one arriving with
    // 100000 levels open is refused.
    if (depth >= MAX_DEPTH)
        throw RuntimeError("Unsaved states nested too deeply to regenerate (more than %d)",
                           MAX_DEPTH);
    if (base::stackNearlyExhausted())
        throw RuntimeError("Unsaved states nested too deeply to regenerate (stack exhausted)");
    {
        // A refusal deeper down unwinds every level: each gives its
        // waiting state back.
        DepthGuard nested(depth);
        transitions->tryPut(OwnedState(state->copy()));
    }
    return sink->tryPut(std::move(state));
}

ExpansionFilter* createExpansionFilter()
{
    return new ExpansionFilter();
}
