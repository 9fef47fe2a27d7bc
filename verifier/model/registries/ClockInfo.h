#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The clocks of the active model. Entry k has index k; entry 0 is the
// reference clock "t(0)". The number of entries is the dimension of every
// zone of the model.
struct ClockInfo
{
    int32_t index;
    std::string name;

    static std::vector<ClockInfo> clocks;

    // Appends a clock and returns its index (the number of clocks before
    // the call). Repeated names get new entries.
    static int addClock(std::string name);
    // Removes every clock; the next one added gets index 0.
    static void clear();
};
