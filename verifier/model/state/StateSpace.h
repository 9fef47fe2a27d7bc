#pragma once
#include "verifier/model/state/LocationIdentity.h"

#include <cstddef>
#include <vector>

class ControlState;
class GlobalState;
class System;

// What the state blocks of one system need from it: their process count,
// the pool of free blocks, and the locations their location words name.
// The system derives from it; a state block keeps a pointer to it.
class StateSpace
{
public:
    StateSpace(const StateSpace&) = delete;
    StateSpace& operator=(const StateSpace&) = delete;

    // The system these states belong to.
    System* getSystem() const { return system; }
    // Processes of every state: location words per block.
    unsigned getStateProcessCount() const { return processCount; }

    // The location of global index `index` (< the system's location count),
    // and what it is.
    virtual ControlState* locationAt(unsigned index) = 0;
    virtual const LocationIdentity& identityAt(unsigned index) const = 0;

    // Free state blocks: GlobalState::create takes the last one,
    // GlobalState::release appends. Its capacity covers every block the
    // system ever made, so that giving a block back never allocates (and
    // so never fails, also while an exception unwinds for want of memory).
    std::vector<GlobalState*> statePool;
    // Blocks GlobalState::create(StateSpace*) made for this system.
    size_t stateBlocks = 0;

protected:
    // `system` is the object that derives from this one.
    StateSpace(System* system, unsigned processCount) : system(system), processCount(processCount)
    { }
    ~StateSpace() = default;

private:
    System* system;
    unsigned processCount;
};
