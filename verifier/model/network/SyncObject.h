#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A pair of channel bit sets: bit k (word k / 32, bit k % 32) stands for
// the channel with id k + 1.
class SyncObject
{
public:
    // Both sets empty, sized for the number of channels.
    explicit SyncObject(int channels = 0);

    // 0 <= channel bit < the number of channels.
    void addInputChannel(int bit);
    void addOutputChannel(int bit);

    // Some bit is set in either set.
    bool canSynchronise() const;
    // This input shares a bit with the other's output, or this output with
    // the other's input; both sized for the same number of channels.
    bool canSynchroniseWith(const SyncObject& other) const;

    std::vector<uint32_t> input;
    std::vector<uint32_t> output;
};
