/*
 * Builds a bit mask per location of the clocks that still matter there, and frees the remaining
 * clocks in the zone of each state passing through. setProperty supplies the system and the
 * property's bounds, prepare gathers sets of clocks with merge and packs them into masks, and
 * tryPut unites the masks of a state's current locations. The masks are a snapshot: after a change
 * of system, property or clocks, prepare has to run again before the next state.
 */
#include "verifier/search/extrapolation/ActiveClockReductionFilter.h"

#include "dbm/dbm.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"

#include <algorithm>
#include <cassert>

ActiveClockReductionFilter* ActiveClockReductionFilter::newInstance()
{
    return new ActiveClockReductionFilter;
}

void ActiveClockReductionFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::EXPRESSION_INFO_KEY && value != nullptr)
        info = *pipeline::EXPRESSION_INFO_KEY.read(value);
}

void ActiveClockReductionFilter::merge(std::set<unsigned>& set, const NormalisationInfo& info)
{
    // The smallest of the three sizes keeps the loop inside both bound vectors when they are
    // shorter than the clock list.
    size_t clocks = std::min({ClockInfo::clocks.size(), info.lower.size(), info.upper.size()});
    for (size_t k = 0; k < clocks; ++k)
        if (std::max(info.lower[k], info.upper[k]) != dbm_MINUS_INFINITY)
            set.insert(static_cast<unsigned>(k));
    // These indices are not checked against the clock count here; prepare drops the ones beyond it
    // when it packs the masks.
    for (const constraint_t& c : info.differences) {
        set.insert(c.i);
        set.insert(c.j);
    }
}

void ActiveClockReductionFilter::prepare()
{
    assert(system);
    clockCount = static_cast<unsigned>(std::max<size_t>(1, ClockInfo::clocks.size()));
    size_t locationCount = static_cast<size_t>(system->locations.size());
    std::vector<std::set<unsigned>> sets(locationCount);

    for (const base::Pointer<Process>& process : system->processes) {
        for (ControlState* location : process->locations) {
            std::set<unsigned>& set = sets[location->index];
            merge(set, info);
            NormalisationInfo invariant;
            location->accept(invariant);
            merge(set, invariant);
            for (const base::Pointer<Edge>& edge : process->edgesFrom[location->localIndex]) {
                NormalisationInfo guard;
                edge->accept(guard);
                merge(set, guard);
            }
        }
        // A clock stays active backwards until an edge surely resets it.
        for (bool changed = true; changed;) {
            // Repeats until a pass adds nothing, which must happen because the sets only grow.
            // With edges A to B and B to C scanned in that order, none writing x, and x compared
            // in C, the first pass adds x to B, the second to A, and the third ends the loop.
            changed = false;
            for (const base::Pointer<Edge>& edge : process->edges) {
                const std::set<unsigned>& target = sets[edge->target->index];
                std::set<unsigned>& source = sets[edge->source->index];
                const std::set<unsigned>& written = edge->getWrittenClocks();
                // On a self-loop `source` and `target` are the same set; each insert then finds
                // its clock present, so the set does not change under the iteration.
                for (unsigned k : target)
                    if (written.count(k) == 0 && source.insert(k).second)
                        changed = true;
            }
        }
    }

    // Rounded up to whole words: 64 clocks take one word, 65 take two.
    wordsPerLocation = (clockCount + 63) / 64;
    active.assign(locationCount * wordsPerLocation, 0);
    // Clock 70 becomes bit 6 of its location's second word.
    for (size_t l = 0; l < locationCount; ++l)
        for (unsigned k : sets[l])
            if (k < clockCount)
                active[l * wordsPerLocation + k / 64] |= uint64_t(1) << (k % 64);
    scratch.assign(wordsPerLocation, 0);
}

bool ActiveClockReductionFilter::isActive(unsigned location, unsigned clock) const
{
    assert(location * wordsPerLocation < active.size() && clock < clockCount);
    return (active[location * wordsPerLocation + clock / 64] >> (clock % 64)) & 1;
}

bool ActiveClockReductionFilter::tryPut(OwnedState&& owned)
{
    assert(sink != nullptr && scratch.size() == wordsPerLocation);
    GlobalState* state = owned.get();
    UnpackedRegion* zone = state->getZone();
    // clockCount is at least 1 even when no clocks are registered, so a zone of dimension 0 or 1
    // is accepted in that case.
    assert(zone->getDimension() == clockCount || (clockCount == 1 && zone->getDimension() <= 1));
    std::fill(scratch.begin(), scratch.end(), 0);
    scratch[0] |= 1; // the reference clock
    if (tauClock >= 0 && static_cast<unsigned>(tauClock) < clockCount)
        scratch[tauClock / 64] |= uint64_t(1) << (tauClock % 64);
    unsigned processes = state->getProcessCount();
    for (unsigned p = 0; p < processes; ++p) {
        // A clock is kept as soon as one process's location needs it, hence the union over all
        // processes.
        const uint64_t* mask = &active[state->getLocationIndex(p) * wordsPerLocation];
        for (size_t w = 0; w < wordsPerLocation; ++w)
            scratch[w] |= mask[w];
    }
    // Starting at 1 spares the reference clock and makes dimensions 0 and 1 a no-op.
    uint32_t dim = zone->getDimension();
    for (unsigned k = 1; k < dim; ++k)
        if (!((scratch[k / 64] >> (k % 64)) & 1))
            dbm_freeClock(zone->getMatrix(), dim, k);
    return sink->tryPut(std::move(owned));
}
