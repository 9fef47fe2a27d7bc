// The item of the transition and successor stages: a state and the edges
// of the transition that led to it (or that it is about to take).
#pragma once
#include "verifier/model/network/ConstEdgeArray.h"

#include <type_traits>

class GlobalState;

struct Transition
{
    // Null state and null edges.
    Transition() = default;
    Transition(GlobalState* state, ConstEdgeArray edges) : state(state), edges(edges) { }

    GlobalState* state = nullptr;
    ConstEdgeArray edges;
};

// Two words, copied as such through the stages.
static_assert(std::is_trivially_copyable_v<Transition> &&
              sizeof(Transition) == sizeof(GlobalState*) + sizeof(ConstEdgeArray));
