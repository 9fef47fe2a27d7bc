#pragma once
#include "verifier/model/state/PublicState.h"

#include <cstdint>
#include <vector>

class GlobalState;
class StateSpace;

// A state view that records instead of acting: the clock constraints
// handed to tighten and the clock resets, in order, over private copies of
// a state's values and locations. The backward step of a transition runs
// guards and updates on it. Has no GlobalState behind it.
class RegionRecorder final : public PublicState
{
public:
    struct reset_t
    {
        uint32_t clock;
        int32_t value;
    };
    // Storage the recorder works in, kept by its owner between uses so that
    // recording allocates nothing once warm.
    struct Buffers
    {
        std::vector<int32_t> integers;
        std::vector<int32_t> metas;
        std::vector<uint32_t> locations;
        std::vector<constraint_t> constraints;
        std::vector<reset_t> resets;
    };

    // Copies the state's values and location words into the buffers and
    // empties the records. The buffers serve one recorder at a time.
    RegionRecorder(const GlobalState* state, Buffers& buffers);

    int32_t* getIntegerReference() override { return buffers.integers.data(); }
    int32_t* getMetaReference() override { return buffers.metas.data(); }
    // Appends the constraints; answers true.
    bool tighten(const constraint_t* constraints, int n) override;
    // Appends the reset.
    void reset(unsigned clock, int value) override;
    ControlState* getLocation(unsigned process) const override;
    uint32_t getLocationIndex(unsigned process) const override
    {
        return buffers.locations[process];
    }
    GlobalState* getGlobalState() override { return nullptr; }

    // Process p is at the location from now on (the target of its edge).
    void moveProcess(unsigned p, uint32_t locationIndex) { buffers.locations[p] = locationIndex; }

    const std::vector<constraint_t>& getConstraints() const { return buffers.constraints; }
    const std::vector<reset_t>& getResets() const { return buffers.resets; }

private:
    StateSpace* space;
    Buffers& buffers;
};
