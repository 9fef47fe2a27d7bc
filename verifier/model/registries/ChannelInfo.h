#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The channels of the active model. The channel with id k is entry k - 1;
// a synchronisation evaluates to +id for sending, -id for receiving and 0
// for none.
struct ChannelInfo
{
    int32_t id;
    bool urgent;
    bool broadcast;
    std::string name;
    int32_t priority;

    static std::vector<ChannelInfo> channelInfo;
    // Number of registered channels with urgent set.
    static int32_t urgentChannelCount;

    // Appends a channel and returns its id (the number of channels before
    // the call plus 1). Repeated names get new entries.
    static int addChannel(bool urgent, bool broadcast, std::string name, int priority);
    // Removes every channel and zeroes the urgent count; the next id is 1.
    static void clear();
};
