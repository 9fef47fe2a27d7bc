#include "verifier/model/network/ControlState.h"

#include "verifier/model/code/Program.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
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
    const auto* adaptor = dynamic_cast<const TCTLExpressionAdaptor*>(condition.get());
    int32_t value = 0;
    invariantAlwaysHolds = adaptor != nullptr &&
            isConstantExpression(adaptor->getExpression().get(), value) && value != 0
        ? condition.get()
        : nullptr;
}

void ControlState::buildState()
{
    const int count = static_cast<int>(ChannelInfo::channelInfo.size());
    channels = SyncObject(count);
    urgentChannels = SyncObject(count);
}
