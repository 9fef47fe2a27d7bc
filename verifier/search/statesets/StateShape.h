// The sizes of the parts of a state of the active model.
#pragma once
#include <cstdint>

class GlobalState;
class System;

struct StateShape
{
    uint32_t processes = 0;
    uint32_t integers = 0;
    uint32_t metas = 0;
    uint32_t clocks = 0; // the zone dimension, reference clock included

    // The system's process count and the registries as they are now.
    static StateShape of(const System* system);
    // A state has this shape.
    bool fits(const GlobalState* s) const;
};
