// A passed list of one bit per state.
#pragma once
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/statesets/BitState.h"

// Bit-state hashing: a state is known when its bit is set, so a new state
// whose bit collides with a stored one's is taken for known (a search over
// it under-approximates). Costs count / 8 bytes whatever the number of
// states; 65536 bits until PASSEDSIZE says otherwise.
class BitStatePassedList : public PassedList
{
public:
    BitStatePassedList() : bits(65536) { }

    // PASSEDSIZE (int*): the bit count; a changed count drops the stored
    // bits. Other keys are ignored.
    void setProperty(const int* key, const void* value) override;
    // Makes the zeroed array unless it exists. Throws Bug when the count
    // is not positive.
    void prepare() override { bits.prepare(); }

    // After prepare (Bug otherwise).
    bool tryPut(GlobalState& state) override;
    void clear() override { bits.clear(); }
    // After prepare (Bug otherwise); changes nothing.
    bool lookup(GlobalState* s) const override;
    size_t getBytesHeld() const override { return bits.getBytesHeld(); }

private:
    BitState bits;
};
