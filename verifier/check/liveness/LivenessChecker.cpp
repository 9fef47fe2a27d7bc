/*
 * Runs a depth-first search as a loop instead of by recursion: one stack holds the current path,
 * the other the transitions still to take. Each turn takes a transition, cuts the path back to its
 * source state and pushes the successor through the filter chain, which refills both stacks. The
 * constructor creates the parts, setProperty picks the delay filter and makes the passed list, and
 * prepare wires them, so tryPut must come last.
 */
#include "verifier/check/liveness/LivenessChecker.h"

#include <cassert>

#include "base/ScopeGuard.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/stages.h"
#include "verifier/search/successors/SUCCESSORWrapperFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/transitions/EnumeratingTransitionFilter.h"

namespace {

template <class T>
T* as(pipeline::Connectable* part)
{
    T* typed = dynamic_cast<T*>(part);
    assert(typed != nullptr);
    return typed;
}

} // namespace

LivenessChecker::LivenessChecker(const FilterConfiguration& configuration)
{
    using SuccessorFilter = pipeline::Filter<Transition, Transition>;
    using StateFilter = pipeline::Filter<GlobalState, GlobalState>;

    waiting = new WaitingStack();
    parts.add(waiting);
    pipeline::Connectable* part = createEnumeratingTransitionFilter();
    parts.add(part);
    enumerator = as<pipeline::Filter<GlobalState&, Transition>>(part);
    restricted = new RestrictedDelayFilter();
    parts.add(restricted);
    convex = new ConvexDelayFilter();
    parts.add(convex);
    stack = new DFSStack();
    parts.add(stack);
    deadlocks = new DeadlockDetector();
    parts.add(deadlocks);
    unbounded = new UnboundednessDetector();
    parts.add(unbounded);
    successors = requireStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER);
    parts.add(successors);
    // Optional, unlike the stages from requireStage: it may be null, which prepare tests before
    // wiring it.
    traceFilter = createStage<SuccessorFilter>(configuration, TRACESTORE_FILTER);
    parts.add(traceFilter);
    fork = new Fork();
    parts.add(fork);
    part = createSuccessorToBorrowedStateFilter();
    parts.add(part);
    toState = as<pipeline::Filter<Transition, GlobalState&>>(part);
    StateFilter* normalisation = requireStage<StateFilter>(configuration, NORMALISATION_FILTER);
    extrapolation = createSuccessorWrapperFilter(normalisation);
    parts.add(extrapolation);
}

void LivenessChecker::setProperty(const int* key, const void* value)
{
    parts.setProperty(key, value);
    if (key == pipeline::STOP_KEY) {
        stopped = true;
    } else if (key == pipeline::EXPRESSION_KEY) {
        const auto* condition = pipeline::EXPRESSION_KEY.read(value);
        assert(condition != nullptr);
        // Only the pointer is chosen here; prepare does the wiring, so a new condition needs
        // another prepare.
        if (condition->isConvex())
            delay = convex;
        else
            delay = restricted;
    } else if (key == pipeline::PASSEDLISTFACTORY_KEY) {
        assert(passed == nullptr);
        auto factory = pipeline::PASSEDLISTFACTORY_KEY.read(value);
        assert(factory != nullptr);
        passed = factory();
        if (passed == nullptr)
            throw Bug("Search stage missing: %s", "passed list");
        parts.add(passed);
        // Comes back through this setProperty, whose first line forwards the list to the parts,
        // among them the DFS stack.
        pipeline::PASSEDLIST_KEY.send(this, passed);
    } else if (key == pipeline::TRACESTORE_KEY) {
        traced = pipeline::TRACESTORE_KEY.read(value) != nullptr;
    }
}

void LivenessChecker::prepare()
{
    if (passed == nullptr)
        throw Bug("Search stage missing: %s", "passed list");
    if (delay == nullptr)
        throw Bug("Search stage missing: %s", "delay filter");
    assert(sink != nullptr);
    if (traced && traceFilter != nullptr) {
        successors->setSink(traceFilter);
        traceFilter->setSink(delay);
    } else {
        successors->setSink(delay);
    }
    delay->setSink(extrapolation);
    extrapolation->setSink(fork);
    // Fork collects its sinks, so without this a second prepare would add the same four again.
    fork->reset();
    // The DFS stack goes first: a state it refuses must reach neither the detectors nor the
    // expansion, or transitions would wait for a state that is not on the path.
    fork->setSink(stack);
    fork->setSink(deadlocks);
    fork->setSink(unbounded);
    fork->setSink(toState);
    toState->setSink(enumerator);
    enumerator->setSink(waiting);
    stack->setSink(sink);
    deadlocks->setSink(sink);
    unbounded->setSink(sink);
    parts.prepare();
}

void LivenessChecker::dropStacks()
{
    stack->clear();
    waiting->clear();
}

void LivenessChecker::unprepare()
{
    dropStacks();
    if (passed != nullptr)
        passed->clear();
}

bool LivenessChecker::tryPut(GlobalState& root)
{
    assert(delay != nullptr && passed != nullptr);
    base::ScopeGuard onFailure([this] { dropStacks(); });
    search(root);
    onFailure.dismiss();
    return true;
}

void LivenessChecker::search(const GlobalState& root)
{
    stopped = false;
    stack->expandFrom(nullptr);
    Transition start(root.copy(), ConstEdgeArray::empty());
    // The root is already a state, so it enters at the delay filter, past the successor and trace
    // filters.
    delay->tryPut(&start);
    while (!stopped) {
        Transition taken;
        if (!waiting->tryGet(&taken)) {
            // Nothing is left to take, so the whole path is explored and leaves by pop, like any
            // finished state; clear is for abandoned searches.
            while (!stack->empty())
                stack->pop();
            return;
        }
        // Backtracks to the state the transition starts from. With path A, B, C and a transition
        // from A, C and B are popped and A stays; a transition from C pops nothing.
        while (true) {
            if (stack->empty())
                throw Bug("Waiting transition without its state on the stack");
            if (stack->top() == taken.state)
                break;
            stack->pop();
        }
        stack->expandFrom(stack->getTop());
        // Works on a copy because the source state stays on the path, where its other waiting
        // transitions must still find it.
        Transition next(taken.state->copy(), taken.edges);
        successors->tryPut(&next);
    }
    // Reached only after STOP, with path and waiting transitions possibly left over.
    dropStacks();
}

size_t LivenessChecker::getBytesHeld() const
{
    return (passed != nullptr ? passed->getBytesHeld() : 0) + stack->getBytesHeld() +
        waiting->getBytesHeld();
}

LivenessChecker* createLivenessChecker(const FilterConfiguration& configuration)
{
    return new LivenessChecker(configuration);
}
