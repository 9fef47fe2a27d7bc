#pragma once
#include "base/Pointer.h"
#include "dbm/constraints.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/ModelVisitor.h"
#include "verifier/model/network/SyncObject.h"
#include "verifier/model/state/LocationIdentity.h"

#include <string>
#include <vector>

// One location of a process: what it is (LocationIdentity) and its
// invariant, edges and channels. Lives in the system's LocationInfo, so a
// pointer to it stays valid for the life of the system.
class ControlState : public ModelElement, public LocationIdentity
{
public:
    ControlState(unsigned index, unsigned processIndex, unsigned localIndex, std::string name,
                 bool committed, bool urgent);

    // Non-broadcast channels on which an edge leaving here may receive
    // (input) or send (output); urgentChannels the urgent ones among them.
    SyncObject channels;
    SyncObject urgentChannels;
    // Leaving edges that may synchronise on an urgent channel and on no
    // broadcast channel.
    std::vector<base::Pointer<Edge>> urgentEdges;
    // Leaving edges that only send, on a set holding an urgent and a
    // broadcast channel.
    std::vector<base::Pointer<Edge>> urgentBroadcastEdges;
    // Always set by the builder (a condition that always holds when the
    // model gives none).
    base::Pointer<TCTLExpression> invariant;
    std::string invariantText;
    // The invariant setInvariant was given when that holds on every state
    // (a non-zero constant), else null. System::evalInvariant skips the
    // location while invariant still points to it.
    const TCTLExpression* invariantAlwaysHolds = nullptr;
    // The invariant setInvariant was given when it is a conjunction of
    // clock constraints with constant clocks and bounds, else null; its raw
    // constraints in invariantBounds. System::evalInvariant tightens the
    // zone with them directly while invariant still points to it.
    const TCTLExpression* invariantConstant = nullptr;
    static constexpr size_t MAX_INVARIANT_BOUNDS = 4;
    uint32_t invariantBoundCount = 0;
    constraint_t invariantBounds[MAX_INVARIANT_BOUNDS];

    void setInvariant(const base::Pointer<TCTLExpression>& condition, std::string text);
    // Works invariantAlwaysHolds and invariantConstant out anew for the
    // invariant held: once the model's declared constants are settled, an
    // invariant that reads them may be a constant.
    void reconsiderInvariant();

    // Both channel sets emptied and sized to the channels registered now.
    void buildState();

    void accept(ModelVisitor& visitor) override { visitor.visitControlState(this); }

private:
    // The tables of setInvariant for the invariant held.
    void classifyInvariant();
};
