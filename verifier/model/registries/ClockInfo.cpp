/*
 * Maintains one process-wide clock list in which the insertion position becomes the clock's index.
 */
#include "verifier/model/registries/ClockInfo.h"

std::vector<ClockInfo> ClockInfo::clocks;

int ClockInfo::addClock(std::string name)
{
    const int index = static_cast<int>(clocks.size());
    clocks.push_back(ClockInfo{index, std::move(name)});
    return index;
}

void ClockInfo::clear()
{
    clocks.clear();
}
