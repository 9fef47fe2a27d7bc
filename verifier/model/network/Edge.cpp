/*
 * Evaluates the guards, synchronisation and update of an edge on a state. A guard that cannot be
 * evaluated counts as false, whereas failures in the synchronisation or update reach the caller.
 * Whether the synchronisation is constant and whether the update is inert are found at first use
 * and cached in mutable fields. Replacing either part, or calling reconsiderConstants, sets its
 * cache back to -1 so that the answer is worked out again.
 */
#include "verifier/model/network/Edge.h"
#include "verifier/model/code/Program.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/PublicState.h"

#include <iostream>

namespace {

void warnGuard(const CannotEvaluateExpression& failure)
{
    if (warnings)
        std::cerr << "Cannot evaluate guard: " << failure.what() << '\n';
}

} // namespace

bool Edge::evalIntegerGuards(const PublicState* state) const
{
    if (!integerGuard)
        return true;
    try {
        // Guards are free of effects; evaluation only needs a mutable view.
        return integerGuard->evaluate(const_cast<PublicState*>(state)) != 0;
    } catch (const CannotEvaluateExpression& failure) {
        warnGuard(failure);
        return false;
    }
}

bool Edge::evalClockGuards(PublicState* state) const
{
    if (!clockGuard)
        return true;
    try {
        return clockGuard->evaluate(state);
    } catch (const CannotEvaluateExpression& failure) {
        warnGuard(failure);
        return false;
    }
}

void Edge::resetAssigns(PublicState* state) const
{
    if (!update)
        return;
    // An empty assignment still compiles to code: worked out once, such an
    // update is not run at all.
    if (updateInert < 0)
        updateInert = changesNothing(update.get()) ? 1 : 0;
    if (updateInert == 0)
        update->evaluate(state);
}

int Edge::evalSyncCode(const PublicState* state) const
{
    if (!sync)
        return 0;
    // A constant 3 stores 3 in syncValue and 1 in syncConstant, after which the inline evalSync
    // returns 3 without coming here. syncValue counts only while syncConstant is 1.
    if (syncConstant < 0)
        syncConstant = isConstantExpression(sync.get(), syncValue) ? 1 : 0;
    if (syncConstant == 1)
        return syncValue;
    return sync->evaluate(const_cast<PublicState*>(state));
}

void Edge::serialize(std::ostream& out) const
{
    // The index is held from 0 but written from 1: process 2 with edge index 0 gives "2 1".
    out << processIndex << ' ' << edgeIndex + 1 << '\n';
}

void Edge::setGuard(const base::Pointer<Expression>& newIntegerGuard,
                    const base::Pointer<TCTLExpression>& newClockGuard, std::string text)
{
    integerGuard = newIntegerGuard;
    clockGuard = newClockGuard;
    guardText = std::move(text);
}

void Edge::reconsiderConstants()
{
    // Only forgets the cached answers; evalSyncCode and resetAssigns find them again when next
    // called.
    syncConstant = -1;
    updateInert = -1;
    if (const auto* clocks = dynamic_cast<const ClockExpr*>(clockGuard.get()))
        clocks->reconsiderConstantForm();
}

void Edge::setSync(const base::Pointer<Expression>& newSync, std::set<int> newChannels,
                   std::string text)
{
    sync = newSync;
    // Otherwise evalSync could go on returning the constant of the previous synchronisation.
    syncConstant = -1;
    channels = std::move(newChannels);
    syncText = std::move(text);
}

void Edge::setAssignment(const base::Pointer<Expression>& newUpdate, std::string text)
{
    update = newUpdate;
    // A 1 left from the old update would make resetAssigns skip the new one.
    updateInert = -1;
    assignmentText = std::move(text);
}

void Edge::setClockUsage(const std::set<unsigned>&, std::set<unsigned> written)
{
    writtenClocks = std::move(written);
}

void Edge::setVariableUsage(std::set<unsigned> read, std::set<unsigned> written)
{
    readVariables = std::move(read);
    writtenVariables = std::move(written);
}
