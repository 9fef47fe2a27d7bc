/*
 * Snapshots a state's values and location words into borrowed buffers, then logs the constraints
 * and resets that arrive through the PublicState interface, without touching a zone.
 */
#include "verifier/model/state/RegionRecorder.h"

#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/StateSpace.h"

RegionRecorder::RegionRecorder(const GlobalState* state, Buffers& buffers)
    : space(state->getSpace()), buffers(buffers)
{
    const IntegerTable* integers = state->getIntegerTable();
    const IntegerTable* metas = state->getMetaTable();
    buffers.integers.assign(integers->getValues(), integers->getValues() + integers->getCount());
    buffers.metas.assign(metas->getValues(), metas->getValues() + metas->getCount());
    buffers.locations.assign(state->getLocationWords(),
                             state->getLocationWords() + state->getProcessCount());
    buffers.constraints.clear();
    buffers.resets.clear();
}

bool RegionRecorder::tighten(const constraint_t* constraints, int n)
{
    buffers.constraints.insert(buffers.constraints.end(), constraints, constraints + n);
    // True only says the constraints were stored; nothing here tests whether they can hold
    // together.
    return true;
}

void RegionRecorder::reset(unsigned clock, int value)
{
    buffers.resets.push_back(reset_t{clock, value});
}

ControlState* RegionRecorder::getLocation(unsigned process) const
{
    // Reads the private copy, so after moveProcess the new location is reported while the source
    // state stays as it was.
    return space->locationAt(buffers.locations[process]);
}
