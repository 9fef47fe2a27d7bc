/*
 * Keeps a location's invariant together with two shortcuts derived from it, and sizes its channel
 * sets. setInvariant and reconsiderInvariant both end in classifyInvariant, which works the
 * shortcuts out from scratch. Each shortcut is the invariant's own raw pointer, so comparing it
 * with the current invariant shows whether the field was replaced without a new classification.
 */
#include "verifier/model/network/ControlState.h"

#include "verifier/model/code/Program.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/registries/ChannelInfo.h"

#include <algorithm>

ControlState::ControlState(unsigned index, unsigned processIndex, unsigned localIndex,
                           std::string name, bool committed, bool urgent)
    : LocationIdentity(index, processIndex, localIndex, std::move(name), committed, urgent)
{ }

void ControlState::setInvariant(const base::Pointer<TCTLExpression>& condition, std::string text)
{
    invariant = condition;
    invariantText = std::move(text);
    classifyInvariant();
}

void ControlState::reconsiderInvariant()
{
    // Has to precede classifyInvariant, which asks this same ClockExpr for its constant
    // constraints.
    if (const auto* clocks = dynamic_cast<const ClockExpr*>(invariant.get()))
        clocks->reconsiderConstantForm();
    classifyInvariant();
}

void ControlState::classifyInvariant()
{
    const TCTLExpression* condition = invariant.get();
    const auto* adaptor = dynamic_cast<const TCTLExpressionAdaptor*>(condition);
    int32_t value = 0;
    // A constant 0 is not recorded, since that invariant holds nowhere and must not be skipped.
    invariantAlwaysHolds = adaptor != nullptr &&
            isConstantExpression(adaptor->getExpression().get(), value) && value != 0
        ? condition
        : nullptr;
    invariantConstant = nullptr;
    invariantBoundCount = 0;
    if (const auto* clocks = dynamic_cast<const ClockExpr*>(condition)) {
        size_t count = 0;
        const constraint_t* bounds = clocks->constantConstraints(count);
        // Five constraints would overrun the array of four, so such an invariant leaves the
        // pointer null and the count 0.
        if (bounds != nullptr && count <= MAX_INVARIANT_BOUNDS) {
            std::copy(bounds, bounds + count, invariantBounds);
            invariantBoundCount = static_cast<uint32_t>(count);
            invariantConstant = condition;
        }
    }
}

void ControlState::buildState()
{
    const int count = static_cast<int>(ChannelInfo::channelInfo.size());
    channels = SyncObject(count);
    urgentChannels = SyncObject(count);
}
