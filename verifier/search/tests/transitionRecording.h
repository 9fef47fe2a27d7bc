// Helpers of the transition and successor tests: edge labels, a sink that
// records what it is given, and pool warming.
#pragma once
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/search/transitions/Transition.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// "p.k" for edge k of process p, "p.k|q.l" for several, "" for the empty
// array.
std::string label(ConstEdgeArray edges);

// Records every transition; keeps the states until release().
class RecordingTransitionSink : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* transition) override;

    // Called for each transition after it is recorded, before answering.
    std::function<void(Transition*)> hook;
    // Sets hook so that from the transition that makes `recorded` labels
    // on, each put fails the way a failing sink does: the sink still owns
    // the transition's state, so it releases it (and does not keep it) and
    // throws std::runtime_error("sink failed"). Needs keepsStates.
    void failFrom(size_t recorded);
    // The answer to every put.
    bool answer = true;
    // Whether the sink takes the states over (kept until release()).
    bool keepsStates = true;

    std::vector<std::string> labels;
    std::vector<GlobalState*> states;
    std::vector<ConstEdgeArray> arrays;

    // Releases the kept states, each once (the same pointer may come twice
    // from a borrowing filter).
    void release();
};

// Records every state, handed over or lent; keeps those handed over until
// release().
class RecordingStateSink : public pipeline::Sink<GlobalState>, public pipeline::Sink<GlobalState&>
{
public:
    bool tryPut(OwnedState&& state) override;
    bool tryPut(GlobalState& state) override;

    std::function<void(GlobalState*)> hook;
    bool answer = true;
    std::vector<GlobalState*> states;
    void release();

private:
    OwnedStateVector kept;
};

// Fills the system's pool with n free blocks, so that copies draw from it.
void warmPool(System* system, int n);

} // namespace testing_support

namespace testing_support {

// Whether the state's zone holds a valuation with `clock` (a zone clock)
// at `value`; the state is not changed.
bool admits(const GlobalState* state, unsigned clock, int value);

// The state's zone lets `clock` reach any value (samples far above).
bool unboundedAbove(const GlobalState* state, unsigned clock);

} // namespace testing_support
