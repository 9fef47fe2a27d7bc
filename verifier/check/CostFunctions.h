#pragma once

#include <cstdint>

class GlobalState;

// Costs of states for shortest and fastest traces. Both run per successor:
// constant time, nothing allocated.
class CostFunctions
{
public:
    // The index of "#depth" in the meta registry; -1 for none.
    static void setDepthIdx(int index);
    static int getDepthIdx() { return depthIdx; }

    // The number of transitions taken since the initial state (the value
    // of "#depth"). Throws Bug when no index is set.
    static int depthCost(const GlobalState* s);
    // The least value "#tau" takes in the zone: the elapsed time. Throws
    // Bug when the model has no "#tau".
    static int tauCost(const GlobalState* s);

    using Function = int (*)(const GlobalState*);
    // The cost a trace option minimises: depthCost for shortest traces,
    // tauCost for fastest, null for any other.
    static Function forTrace(int32_t trace);

    // Start-up value: no index.
    static void reset();

private:
    static int depthIdx;
};
