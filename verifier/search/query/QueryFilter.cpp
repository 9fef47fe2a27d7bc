/*
 * Turns the property into conjunctions of atoms and passes each incoming state on once per
 * conjunction it satisfies, whole or in pieces, with the zone cut to that conjunction. setProperty
 * does the planning: it separates convex atoms from splitting ones, builds the memos and works out
 * which zones need keeping. tryPut then runs that plan on each state, saving and restoring zones
 * in one scratch buffer. The property must be set before the first state, since tryPut asserts
 * that there is a normal form.
 */
#include "verifier/search/query/QueryFilter.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/keys.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iostream>
#include <unordered_map>

void QueryFilter::prepare()
{
    const size_t dimension = ClockInfo::clocks.size();
    // A zone is a square matrix over the clocks, so a dimension of 3 needs 9 cells per kept zone.
    sizeScratch(static_cast<uint32_t>(dimension * dimension));
    for (LocationValueMemo& memo : memos)
        memo.forget();
}

void QueryFilter::setProperty(const int* key, const void* value)
{
    if (key != pipeline::EXPRESSION_KEY)
        return;
    assert(value != nullptr);
    // Normalising into a local first leaves the old form in place if it throws.
    NormalForm replacement;
    pipeline::EXPRESSION_KEY.read(value)->normalise(replacement);
    normalForm.swap(replacement);
    convexAtoms.assign(normalForm.size(), Atoms());
    splittingAtoms.assign(normalForm.size(), Atoms());
    for (size_t k = 0; k < normalForm.size(); ++k)
        for (const base::Pointer<TCTLExpression>& atom : normalForm[k])
            (atom->isConvex() ? convexAtoms[k] : splittingAtoms[k]).push_back(atom);

    // One memo per distinct atom that can have one.
    memos.clear();
    memoOf.assign(normalForm.size(), std::vector<uint32_t>());
    std::unordered_map<const TCTLExpression*, uint32_t> seen;
    for (size_t k = 0; k < convexAtoms.size(); ++k)
        for (const base::Pointer<TCTLExpression>& atom : convexAtoms[k]) {
            // Atoms are told apart by address, so one that recurs in several conjunctions shares a
            // memo; NO_MEMO stays as the value when build declines.
            auto [known, fresh] = seen.try_emplace(atom.get(), NO_MEMO);
            if (fresh) {
                LocationValueMemo memo;
                if (memo.build(atom.get())) {
                    known->second = static_cast<uint32_t>(memos.size());
                    memos.push_back(std::move(memo));
                }
            }
            // Pushed for every atom, memo or not, so that memoOf[k] matches convexAtoms[k] index
            // for index.
            memoOf[k].push_back(known->second);
        }

    size_t longest = 0;
    for (const Atoms& conjunction : convexAtoms)
        longest = std::max(longest, conjunction.size());
    shared.assign(normalForm.size(), 0);
    // One entry more than the longest conjunction, because a conjunction may share every atom of
    // the one before: two equal ones of 2 atoms need position 2.
    slotOf.assign(longest + 1, NO_SLOT);
    slotOf[0] = 0;
    slotCount = 1;
    // For (a, c), (a, d), (b, c), (b, d) shared becomes 0, 1, 0, 1, and positions 0 and 1 get
    // slots 0 and 1, so two kept zones serve four conjunctions.
    for (size_t k = 1; k < convexAtoms.size(); ++k) {
        const Atoms& before = convexAtoms[k - 1];
        const Atoms& conjunction = convexAtoms[k];
        uint32_t common = 0;
        while (common < before.size() && common < conjunction.size() &&
               before[common].get() == conjunction[common].get())
            ++common;
        shared[k] = common;
        if (slotOf[common] == NO_SLOT)
            slotOf[common] = slotCount++;
    }
    sizeScratch(keptCells);
}

void QueryFilter::sizeScratch(uint32_t cells)
{
    // keptCells is also the stride between slots, so the buffer must be sized from it and not from
    // cells; 2 slots of 9 cells take 18 words.
    keptCells = std::max(keptCells, cells);
    const size_t words = static_cast<size_t>(slotCount) * keptCells;
    if (keptZones.size() < words)
        keptZones.resize(words);
}

namespace {

bool cannotEvaluate(const CannotEvaluateExpression& failure)
{
    if (warnings)
        std::cerr << "Cannot evaluate property: " << failure.what() << '\n';
    return false;
}

} // namespace

bool QueryFilter::holds(GlobalState* state, const base::Pointer<TCTLExpression>& atom) const
{
    try {
        return atom->evaluate(state);
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

bool QueryFilter::holdsConvex(GlobalState* state, size_t k, size_t d)
{
    const uint32_t m = memoOf[k][d];
    if (m == NO_MEMO)
        return holds(state, convexAtoms[k][d]);
    // The reference lets the first evaluation fill the entry in place; false is stored as 0, which
    // stays distinct from UNKNOWN (-1).
    int8_t& value = memos[m].entryOf(state);
    if (value == LocationValueMemo::UNKNOWN)
        value = holds(state, convexAtoms[k][d]) ? 1 : 0;
    return value != 0;
}

bool QueryFilter::holds(GlobalState* state, const Atoms& atoms) const
{
    for (const base::Pointer<TCTLExpression>& atom : atoms)
        if (!holds(state, atom))
            return false;
    return true;
}

void QueryFilter::putPieces(GlobalState* state, size_t k)
{
    const Atoms& atoms = splittingAtoms[k];
    if (atoms.size() == 1 && !holds(state, atoms))
        return;
    // The sinks only borrow the pieces: they go back when the list does.
    OwnedStateList pieces;
    pieces.push(OwnedState(state->copy()));
    try {
        // Each atom works on the pieces the one before it left, and a failure at any of them drops
        // the whole list before the sink has seen a piece.
        for (const base::Pointer<TCTLExpression>& atom : atoms)
            atom->evaluateMulti(pieces);
    } catch (const CannotEvaluateExpression& failure) {
        cannotEvaluate(failure);
        return;
    }
    for (GlobalState* piece : pieces)
        sink->tryPut(*piece);
}

bool QueryFilter::tryPut(OwnedState&& owned)
{
    assert(sink != nullptr && !normalForm.empty());
    GlobalState* state = owned.get();
    UnpackedRegion* zone = state->getZone();
    const uint32_t cells = zone->getDimension() * zone->getDimension();
    // Only a state of another model than the prepared one grows it.
    if (cells > keptCells)
        sizeScratch(cells);
    const size_t bytes = sizeof(int32_t) * cells;
    const size_t count = normalForm.size();
    // Position of the convex atom that failed in the last conjunction
    // evaluated (SIZE_MAX: none failed).
    size_t failedAt = SIZE_MAX;
    for (size_t k = 0; k < count; ++k) {
        const Atoms& conjunction = convexAtoms[k];
        const size_t start = shared[k];
        // failedAt keeps its value on this path, so the next conjunction is tested against it too.
        // With (a, c), (a, d), (b, c), if a fails at position 0, (a, d) starts at 1 and is
        // skipped, while (b, c) starts at 0 and is evaluated.
        if (failedAt < start)
            continue; // its shared atoms hold that failure
        // The zone before atom d of this conjunction is kept where a
        // later conjunction starts its own atoms at d; the shared ones
        // left it kept at start.
        const bool keep = k + 1 < count;
        // Evaluating atoms cuts the zone in place, so the uncut zone goes to slot 0 first; each
        // later conjunction reloads the slot of its own start.
        if (k == 0 && keep)
            std::memcpy(&keptZones[0], zone->getMatrix(), bytes);
        else if (k > 0)
            std::memcpy(zone->getMatrix(), &keptZones[slotOf[start] * keptCells], bytes);
        failedAt = SIZE_MAX;
        const size_t length = conjunction.size();
        for (size_t d = start; d < length; ++d) {
            // Saved before the atom is tried, so a later conjunction finds the zone even when this
            // atom fails.
            if (keep && d > start && slotOf[d] != NO_SLOT)
                std::memcpy(&keptZones[slotOf[d] * keptCells], zone->getMatrix(), bytes);
            if (!holdsConvex(state, k, d)) {
                failedAt = d;
                break;
            }
        }
        if (failedAt != SIZE_MAX)
            continue;
        // The loop never visits position length, yet a later conjunction may share all of these
        // atoms and start there.
        if (keep && length > start && slotOf[length] != NO_SLOT)
            std::memcpy(&keptZones[slotOf[length] * keptCells], zone->getMatrix(), bytes);
        if (splittingAtoms[k].empty())
            sink->tryPut(*state);
        else
            putPieces(state, k);
    }
    return true;
}

pipeline::Connectable* createQueryFilter()
{
    return new QueryFilter();
}
