#include "verifier/model/network/System.h"

#include "dbm/dbm.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/code/IncrementMeta.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/state/ZoneBounds.h"

#include <cassert>
#include <climits>
#include <iostream>

System::System(unsigned processCount, unsigned locationCount)
    : StateSpace(this, processCount), processes(processCount), locations(locationCount)
{ }

System::~System()
{
    for (GlobalState* block : statePool)
        GlobalState::free(block);
}

void System::setProcess(int index, const base::Pointer<Process>& process)
{
    assert(index >= 0 && static_cast<size_t>(index) < processes.size());
    processes[index] = process;
}

namespace {

void appendInOrder(base::Pointer<Expression>& stored, const base::Pointer<Expression>& added)
{
    if (!stored)
        stored = added;
    else
        stored = new CommaExpression(stored, added);
}

} // namespace

void System::addPreAssignment(const base::Pointer<Expression>& expression)
{
    appendInOrder(preAssignment, expression);
}

void System::addPostAssignment(const base::Pointer<Expression>& expression)
{
    appendInOrder(postAssignment, expression);
}

void System::activateDepthTracking()
{
    if (metaInfo.find("#depth") >= 0)
        return;
    const int index = metaInfo.add("#depth", 0, INT_MAX, 0);
    addPostAssignment(new IncrementMeta(index));
}

void System::construct()
{
    for (const base::Pointer<Process>& process : processes)
        process->buildProcess();
}

void System::accept(ModelVisitor& visitor)
{
    for (const base::Pointer<Process>& process : processes)
        process->accept(visitor);
    visitor.visitSystem(this);
}

size_t System::getSizeOfUnpackedState() const
{
    return GlobalState::sizeOf(this);
}

GlobalState* System::calcInitial()
{
    // The blocks are laid out for the process count the system was made with.
    assert(getStateProcessCount() == processes.size());
    OwnedState state(GlobalState::create(this));
    for (unsigned p = 0; p < processes.size(); ++p)
        state->setLocation(p, processes[p]->initial);
    state->getZone()->zeroRegion();
    state->getIntegerTable()->init(integerInfo);
    state->getMetaTable()->init(metaInfo);
    // A recycled block keeps its last user's bookkeeping words.
    state->saveFlag = 0;
    state->traceIndex = -1;
    if (initialisation)
        initialisation->evaluate(state.get());
    if (!settled)
        settleConstants();
    return state.release();
}

void System::settleConstants()
{
    if (settled)
        return;
    settled = true;
    // The constants are those the initialisation code assigns.
    const auto* code = dynamic_cast<const ProgramExpression*>(initialisation.get());
    if (code == nullptr || !code->getProgram()->getTable()->hasUnsettledConstants())
        return;
    code->getProgram()->settleConstants();
    for (const base::Pointer<Process>& process : processes) {
        for (ControlState* location : process->locations)
            location->reconsiderInvariant();
        for (const base::Pointer<Edge>& edge : process->getEdges())
            edge->reconsiderConstants();
    }
}

// The location of process p in the state, read from this system's table
// without the call through the state.
inline const ControlState* System::locationOf(const GlobalState* state, unsigned p) const
{
    assert(state->getSystem() == this);
    return locations.get(state->getLocationIndex(p));
}

namespace {

// Upper bounds of constant invariants gathered across processes, so that
// they tighten the zone and close it once (dbm_constrainColumn). Not under
// CheckedZoneArithmetic, whose tightening records the bounds it held. The
// first location's bounds are only pointed to: alone they tighten the zone
// as they would unbatched.
class UpperBoundBatch
{
public:
    static constexpr uint32_t CAPACITY = 16;

    // Takes a location's bounds now or later; false when the zone became
    // empty.
    bool take(UnpackedRegion* zone, const constraint_t* bounds, uint32_t n)
    {
        if (count == 0 && first == nullptr) {
            first = bounds;
            firstCount = n;
            return true;
        }
        if (!upperOnly(bounds, n))
            return constrain(zone, bounds, n);
        if (first != nullptr) {
            const constraint_t* pending = first;
            first = nullptr;
            if (!upperOnly(pending, firstCount) || firstCount + n > CAPACITY) {
                if (!constrain(zone, pending, firstCount))
                    return false;
            } else {
                hold(pending, firstCount);
            }
        }
        if (count + n > CAPACITY && !apply(zone))
            return false;
        hold(bounds, n);
        return true;
    }

    // Tightens the zone with what it took and empties the batch; false
    // when the zone became empty.
    bool apply(UnpackedRegion* zone)
    {
        if (first != nullptr) {
            const constraint_t* pending = first;
            first = nullptr;
            return constrain(zone, pending, firstCount);
        }
        const uint32_t n = count;
        count = 0;
        if (n <= 1)
            return n == 0 || constrain(zone, held, 1);
        return dbm_constrainColumn(zone->getMatrix(), zone->getDimension(), held, n);
    }

private:
    static bool upperOnly(const constraint_t* bounds, uint32_t n)
    {
        for (uint32_t k = 0; k < n; ++k)
            if (bounds[k].j != 0)
                return false;
        return true;
    }
    static bool constrain(UnpackedRegion* zone, const constraint_t* bounds, uint32_t n)
    {
        return constrainZone(zone->getMatrix(), zone->getDimension(), bounds, n);
    }
    void hold(const constraint_t* bounds, uint32_t n)
    {
        for (uint32_t k = 0; k < n; ++k)
            held[count++] = bounds[k];
    }

    const constraint_t* first = nullptr;
    uint32_t firstCount = 0;
    uint32_t count = 0;
    constraint_t held[CAPACITY];
};

} // namespace

// Inlined: the search's evalInvariant stays one call. Batched, the upper
// bounds of constant invariants close the zone once; the zone that results
// is the same, and so is the answer, since an empty intersection is empty
// in any order. Expression invariants still see the bounds of the
// locations before them.
template <bool Batched>
[[gnu::always_inline]] inline bool System::applyInvariants(GlobalState* state) const
{
    UpperBoundBatch batch;
    for (unsigned p = 0; p < processes.size(); ++p) {
        const ControlState* location = locationOf(state, p);
        const TCTLExpression* invariant = location->invariant.get();
        if (invariant == nullptr || invariant == location->invariantAlwaysHolds)
            continue;
        // Constant bounds straight from the location, as the expression
        // would tighten them.
        if (invariant == location->invariantConstant) {
            if (Batched) {
                if (!batch.take(state->getZone(), location->invariantBounds,
                                location->invariantBoundCount))
                    return false;
                continue;
            }
            UnpackedRegion* zone = state->getZone();
            if (!constrainZone(zone->getMatrix(), zone->getDimension(), location->invariantBounds,
                               location->invariantBoundCount))
                return false;
            continue;
        }
        if (Batched && !batch.apply(state->getZone()))
            return false;
        try {
            if (!invariant->evaluate(state))
                return false;
        } catch (const CannotEvaluateExpression& failure) {
            if (warnings)
                std::cerr << "Cannot evaluate invariant: " << failure.what() << '\n';
            return false;
        }
    }
    return !Batched || batch.apply(state->getZone());
}

bool System::evalInvariant(GlobalState* state) const
{
    if (CheckedZoneArithmetic::active()) [[unlikely]]
        return evalCheckedInvariant(state);
    // Below this many clocks one closeij costs about what the pass over the
    // rows does, and the batch's bookkeeping is not repaid.
    constexpr uint32_t BATCHED_FROM = 9;
    if (state->getZone()->getDimension() >= BATCHED_FROM) [[unlikely]]
        return applyBatchedInvariants(state);
    return applyInvariants<false>(state);
}

bool System::applyBatchedInvariants(GlobalState* state) const
{
    return applyInvariants<true>(state);
}

bool System::evalCheckedInvariant(GlobalState* state) const
{
    UnpackedRegion* zone = state->getZone();
    FinishedZoneRange step(zone->getMatrix(), zone->getDimension());
    // Location by location, as the range check records its bounds.
    return applyInvariants<false>(state) && step.finish();
}

bool System::invariantsAlreadyHold(const GlobalState* state) const
{
    // There evalInvariant also checks the range of the bounds.
    if (CheckedZoneArithmetic::active()) [[unlikely]]
        return false;
    const UnpackedRegion* zone = state->getZone();
    const int32_t* m = zone->getMatrix();
    const uint32_t dim = zone->getDimension();
    for (unsigned p = 0; p < processes.size(); ++p) {
        const ControlState* location = locationOf(state, p);
        const TCTLExpression* invariant = location->invariant.get();
        if (invariant == nullptr || invariant == location->invariantAlwaysHolds)
            continue;
        if (invariant != location->invariantConstant)
            return false;
        for (uint32_t k = 0; k < location->invariantBoundCount; ++k) {
            const constraint_t& bound = location->invariantBounds[k];
            if (m[bound.i * dim + bound.j] > bound.value)
                return false;
        }
    }
    return true;
}

int System::committed(const GlobalState* state) const
{
    assert(state->getSystem() == this);
    if (!locations.anyCommitted())
        return 0;
    const uint32_t* words = state->getLocationWords();
    int count = 0;
    for (unsigned p = 0; p < processes.size(); ++p)
        count += locations.isCommitted(words[p]) ? 1 : 0;
    return count;
}

bool System::anyCommitted(const GlobalState* state) const
{
    assert(state->getSystem() == this);
    return (locations.kindsOf(state->getLocationWords(), state->getProcessCount()) &
            LocationInfo::COMMITTED) != 0;
}

bool System::anyUrgentOrCommitted(const GlobalState* state) const
{
    assert(state->getSystem() == this);
    return locations.kindsOf(state->getLocationWords(), state->getProcessCount()) != 0;
}

bool System::isUrgentState(const GlobalState* state) const
{
    assert(state->getSystem() == this);
    if (!locations.anyUrgent())
        return false;
    const uint32_t* words = state->getLocationWords();
    for (unsigned p = 0; p < processes.size(); ++p)
        if (locations.isUrgent(words[p]))
            return true;
    return false;
}

bool System::hasUrgentEdges(const GlobalState* state) const
{
    if (ChannelInfo::urgentChannelCount == 0)
        return false;
    const unsigned count = getProcessCount();
    for (unsigned j = 0; j < count; ++j)
        for (const base::Pointer<Edge>& edge : locationOf(state, j)->urgentBroadcastEdges)
            if (edge->evalIntegerGuards(state))
                return true;
    // Candidates are the processes whose location may synchronise urgently;
    // pairs j before k in process order.
    for (unsigned j = 0; j < count; ++j) {
        const ControlState* first = locationOf(state, j);
        if (!first->urgentChannels.canSynchronise())
            continue;
        for (unsigned k = j + 1; k < count; ++k) {
            const ControlState* second = locationOf(state, k);
            if (!second->urgentChannels.canSynchronise() ||
                !first->urgentChannels.canSynchroniseWith(second->urgentChannels))
                continue;
            for (const base::Pointer<Edge>& q : first->urgentEdges) {
                try {
                    const int channel = q->evalSync(state);
                    if (!q->evalIntegerGuards(state))
                        continue;
                    for (const base::Pointer<Edge>& r : second->urgentEdges)
                        if (r->evalSync(state) == -channel && r->evalIntegerGuards(state))
                            return true;
                } catch (const CannotEvaluateExpression& failure) {
                    if (warnings)
                        std::cerr << "Cannot evaluate synchronisation: " << failure.what() << '\n';
                }
            }
        }
    }
    return false;
}

bool System::noSave(ConstEdgeArray edges, const GlobalState* state) const
{
    if (edges.isNull() || edges[0] == nullptr)
        return false;
    for (size_t k = 0; edges[k] != nullptr; ++k) {
        const Edge* edge = edges[k];
        const unsigned p = static_cast<unsigned>(edge->processIndex);
        if (processes[p]->loopEntry[locationOf(state, p)->localIndex])
            return false;
    }
    return true;
}

bool System::recordTransition(RegionRecorder& recorder, ConstEdgeArray edges) const
{
    // As the successor filter takes the transition from the recorder's
    // values (the guards as well, since a state other than the transition's
    // source may be asked about): a guard that fails, or an update that
    // cannot be evaluated, leaves no successor.
    for (size_t k = 0; edges[k] != nullptr; ++k)
        if (!edges[k]->evalIntegerGuards(&recorder) || !edges[k]->evalClockGuards(&recorder))
            return false;
    for (size_t k = 0; edges[k] != nullptr; ++k)
        recorder.moveProcess(static_cast<unsigned>(edges[k]->processIndex),
                             edges[k]->target->index);
    try {
        if (preAssignment)
            preAssignment->evaluate(&recorder);
        for (size_t k = 0; edges[k] != nullptr; ++k)
            edges[k]->resetAssigns(&recorder);
        if (postAssignment)
            postAssignment->evaluate(&recorder);
    } catch (const CannotEvaluateExpression& failure) {
        if (warnings)
            std::cerr << "State discarded: " << failure.what() << '\n';
        return false;
    }
    return true;
}

bool System::stepBack(const GlobalState* state, ConstEdgeArray edges, UnpackedRegion* zone) const
{
    RegionRecorder recorder(state, recorderBuffers);
    int32_t* dbm = zone->getMatrix();
    const uint32_t dim = zone->getDimension();
    if (!edges.isNull() && edges[0] != nullptr && !recordTransition(recorder, edges)) {
        // The state cannot take the transition: nothing leads through it.
        dbm[0] = -1;
        return false;
    }
    const std::vector<RegionRecorder::reset_t>& resets = recorder.getResets();
    for (auto reset = resets.rbegin(); reset != resets.rend(); ++reset) {
        // The clock equals the value: its upper and its lower bound.
        const constraint_t equal[2] = {{reset->clock, 0, dbm_bound2raw(reset->value, false)},
                                       {0, reset->clock, dbm_bound2raw(-reset->value, false)}};
        if (CheckedZoneArithmetic::active()
                ? !constrainCheckedZone(dbm, dim, equal, 2)
                : !dbm_constrainClock(dbm, dim, reset->clock, reset->value))
            return false;
        dbm_freeClock(dbm, dim, reset->clock);
    }
    const std::vector<constraint_t>& guards = recorder.getConstraints();
    return constrainZone(dbm, dim, guards.data(), static_cast<uint32_t>(guards.size()));
}
