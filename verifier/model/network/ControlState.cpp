#include "verifier/model/network/ControlState.h"

#include "verifier/model/registries/ChannelInfo.h"

ControlState::ControlState(unsigned index, unsigned processIndex, unsigned localIndex,
                           std::string name, bool committed, bool urgent)
    : processIndex(processIndex), index(index), localIndex(localIndex), committed(committed),
      urgent(urgent), name(std::move(name))
{ }

void ControlState::setInvariant(const base::Pointer<TCTLExpression>& condition, std::string text)
{
    invariant = condition;
    invariantText = std::move(text);
}

void ControlState::buildState()
{
    const int count = static_cast<int>(ChannelInfo::channelInfo.size());
    channels = SyncObject(count);
    urgentChannels = SyncObject(count);
}
