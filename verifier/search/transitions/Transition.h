// The item of the transition and successor stages: a state and the edges
// of the transition that led to it (or that it is about to take).
#pragma once
#include "verifier/model/network/ConstEdgeArray.h"

#include <utility>

class GlobalState;

using Transition = std::pair<GlobalState*, ConstEdgeArray>;
