// The bit array of bit-state hashing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class GlobalState;

// One bit per hash value of a state (locations, integers, zone cells; not
// the metas) modulo the bit count. Two states whose hashes agree modulo the
// count share a bit.
class BitState
{
public:
    explicit BitState(uint32_t count) : count(count) { }

    // PASSEDSIZE: a count that is not positive is kept as 0. A changed
    // count drops the array.
    void setCount(int32_t requested);
    uint32_t getCount() const { return count; }

    // Makes the zeroed array unless it exists. Throws Bug when the count
    // is 0.
    void prepare();
    bool isPrepared() const { return !words.empty(); }
    // Zeroes the array, if there is one.
    void clear();

    // The bit number of a state. Throws Bug before prepare.
    uint32_t bitOf(const GlobalState* s) const;
    bool test(uint32_t bit) const { return (words[bit / 32] >> (bit % 32)) & 1u; }
    void set(uint32_t bit) { words[bit / 32] |= 1u << (bit % 32); }

    // The hash of a state that bitOf reduces.
    static uint32_t hashOf(const GlobalState* s);

    // The array's bytes, none before prepare.
    size_t getBytesHeld() const { return words.capacity() * sizeof(uint32_t); }

private:
    uint32_t count;
    std::vector<uint32_t> words; // (count + 31) / 32 once prepared
};
