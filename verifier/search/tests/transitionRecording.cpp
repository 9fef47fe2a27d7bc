/*
 * Records what filters emit and offers small probes of a state's zone. The transition sink keeps
 * raw state pointers until release, while the state sink moves owned states into kept and lists
 * owned and lent ones alike in states. Both run their hook after recording, so it can see the new
 * entry.
 */
#include "verifier/search/tests/transitionRecording.h"

#include "dbm/constraints.h"
#include "verifier/model/network/Edge.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace testing_support {

std::string label(ConstEdgeArray edges)
{
    std::string text;
    for (size_t k = 0; edges[k] != nullptr; ++k) {
        if (k > 0)
            text += '|';
        text += std::to_string(edges[k]->processIndex) + "." + std::to_string(edges[k]->edgeIndex);
    }
    return text;
}

bool RecordingTransitionSink::tryPut(Transition* transition)
{
    labels.push_back(label(transition->edges));
    states.push_back(transition->state);
    arrays.push_back(transition->edges);
    if (hook)
        hook(transition);
    return answer;
}

void RecordingTransitionSink::failFrom(size_t recorded)
{
    assert(keepsStates);
    hook = [this, recorded](Transition* transition) {
        // The label is already recorded when the hook runs, so failFrom(3) lets two transitions
        // through and throws on the third.
        if (labels.size() < recorded)
            return;
        // Taken off the list before it is released, so that release() does not free it a second
        // time.
        states.pop_back();
        transition->state->release();
        throw std::runtime_error("sink failed");
    };
}

void RecordingTransitionSink::release()
{
    if (keepsStates) {
        std::vector<GlobalState*> distinct = states;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (GlobalState* state : distinct)
            state->release();
    }
    states.clear();
}

bool RecordingStateSink::tryPut(OwnedState&& state)
{
    // The pointer is read before the move empties state; kept then owns the object while the other
    // overload records it.
    GlobalState* given = state.get();
    kept.push(std::move(state));
    return tryPut(*given);
}

bool RecordingStateSink::tryPut(GlobalState& state)
{
    states.push_back(&state);
    if (hook)
        hook(&state);
    return answer;
}

void RecordingStateSink::release()
{
    kept.clear();
    states.clear();
}

void warmPool(System* system, int n)
{
    // All n blocks are held at once: releasing each inside the first loop could hand the same
    // block out again.
    std::vector<GlobalState*> blocks;
    for (int k = 0; k < n; ++k)
        blocks.push_back(GlobalState::create(system));
    for (GlobalState* block : blocks)
        block->release();
}

} // namespace testing_support

namespace testing_support {

bool admits(const GlobalState* state, unsigned clock, int value)
{
    // Tightening changes the zone, so it is done on a copy. Equality is two bounds: for value 4,
    // clock - 0 <= 4 and 0 - clock <= -4.
    GlobalState* probe = state->copy();
    constraint_t point[2] = {{clock, 0, dbm_bound2raw(value, false)},
                             {0, clock, dbm_bound2raw(-value, false)}};
    const bool holds = probe->tighten(point, 2);
    probe->release();
    return holds;
}

bool unboundedAbove(const GlobalState* state, unsigned clock)
{
    return admits(state, clock, 1000000);
}

} // namespace testing_support
