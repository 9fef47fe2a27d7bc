/*
 * Keeps the process-wide channel list and its urgent count in step.
 */
#include "verifier/model/registries/ChannelInfo.h"

std::vector<ChannelInfo> ChannelInfo::channelInfo;
int32_t ChannelInfo::urgentChannelCount = 0;

int ChannelInfo::addChannel(bool urgent, bool broadcast, std::string name, int priority)
{
    // Starting at 1 leaves 0 free, as +0 and -0 could not differ.
    const int id = static_cast<int>(channelInfo.size()) + 1;
    channelInfo.push_back(ChannelInfo{id, urgent, broadcast, std::move(name), priority});
    if (urgent)
        ++urgentChannelCount;
    return id;
}

void ChannelInfo::clear()
{
    channelInfo.clear();
    urgentChannelCount = 0;
}
