/*
 * Coarsens the zone of each passing state by extrapolating with clock bounds that depend on the
 * locations the state is in: one maximum per clock, or separate lower and upper bounds. In both
 * filters prepare lets localBounds compute a table per location and packs it into lists of the
 * clocks each location mentions; tryPut builds the bound vectors from the lists of the current
 * locations, extrapolates in place and passes the state on. The vectors are members reused from
 * state to state, and the second filter may even carry their contents over. New properties take
 * effect at the next prepare.
 */
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"

#include "dbm/dbm.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"

#include <algorithm>
#include <cassert>

namespace {

// At least 1, so that entry 0, the reference clock, exists in every vector even without registered
// clocks.
unsigned currentClockCount()
{
    return static_cast<unsigned>(std::max<size_t>(1, ClockInfo::clocks.size()));
}

// A null EXPRESSION_INFO leaves the bounds read earlier in place.
void readKey(const int* key, const void* value, base::Pointer<System>& system,
             NormalisationInfo& info)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::EXPRESSION_INFO_KEY && value != nullptr)
        info = *pipeline::EXPRESSION_INFO_KEY.read(value);
}

// One vector of T per location (by global index), filled from the
// property, the invariant and the leaving guards with merge, then raised
// backwards along the edges of each process until nothing changes.
template <class T, class Raise>
std::vector<std::vector<T>> localBounds(System& system, const NormalisationInfo& property,
                                        unsigned clockCount, T minusInfinity, Raise raise)
{
    std::vector<std::vector<T>> table(static_cast<size_t>(system.locations.size()),
                                      std::vector<T>(clockCount, minusInfinity));
    for (const base::Pointer<Process>& process : system.processes) {
        for (ControlState* location : process->locations) {
            std::vector<T>& v = table[location->index];
            // The property's bounds enter the row of every location, whether or not the location
            // itself compares the clock.
            NormalisationInfo::merge(v, property);
            NormalisationInfo invariant;
            location->accept(invariant);
            NormalisationInfo::merge(v, invariant);
            for (const base::Pointer<Edge>& edge : process->edgesFrom[location->localIndex]) {
                NormalisationInfo guard;
                edge->accept(guard);
                NormalisationInfo::merge(v, guard);
            }
        }
        // `raise` has to return true only when it really lifted the source, or this loop would not
        // end. If A has bound 3 for x, B has 7 and the edge from A to B does not write x, A is
        // raised to 7; if the edge writes x for certain, A keeps 3. Values are only copied from
        // other rows, so they cannot grow without limit.
        for (bool changed = true; changed;) {
            changed = false;
            for (const base::Pointer<Edge>& edge : process->edges) {
                std::vector<T>& source = table[edge->source->index];
                const std::vector<T>& target = table[edge->target->index];
                const std::set<unsigned>& written = edge->getWrittenClocks();
                for (unsigned k = 0; k < clockCount; ++k)
                    if (written.count(k) == 0 && raise(source[k], target[k]))
                        changed = true;
            }
        }
    }
    return table;
}

} // namespace

// ---- LocalNormalisationFilter

void LocalNormalisationFilter::setProperty(const int* key, const void* value)
{
    readKey(key, value, system, info);
}

void LocalNormalisationFilter::prepare()
{
    assert(system);
    clockCount = currentClockCount();
    auto table = localBounds<int>(*system, info, clockCount, dbm_MINUS_INFINITY, [](int& s, int t) {
        if (s >= t)
            return false;
        s = t;
        return true;
    });
    // `bounds` is the full table, row after row, for getBound; `mentioned` holds just the finite
    // entries, which is what tryPut walks.
    bounds.clear();
    bounds.reserve(table.size() * clockCount);
    mentioned.clear();
    // The leading 0 gives every location a start and an end without a special case: rows
    // mentioning 2, 0 and 1 clocks yield 0, 2, 2, 3, so the second location's range is empty.
    mentionedFrom.assign(1, 0);
    for (const std::vector<int>& v : table) {
        bounds.insert(bounds.end(), v.begin(), v.end());
        for (unsigned k = 1; k < clockCount; ++k)
            if (v[k] > dbm_MINUS_INFINITY)
                mentioned.push_back({k, v[k]});
        mentionedFrom.push_back(mentioned.size());
    }
    scratch.assign(clockCount, dbm_MINUS_INFINITY);
}

int LocalNormalisationFilter::getBound(unsigned location, unsigned clock) const
{
    assert(clock < clockCount && (location + 1) * size_t(clockCount) <= bounds.size());
    return bounds[location * clockCount + clock];
}

bool LocalNormalisationFilter::tryPut(OwnedState&& owned)
{
    assert(sink != nullptr && scratch.size() == clockCount);
    GlobalState* state = owned.get();
    // Clock 0 is left out of `mentioned`, so its bound of 0 is set here and not touched by the
    // loop below.
    scratch[0] = 0;
    // Clears what the previous state left; a stale larger bound would survive the maxima below.
    std::fill(scratch.begin() + 1, scratch.end(), dbm_MINUS_INFINITY);
    for (unsigned p = 0; p < state->getProcessCount(); ++p) {
        const uint32_t location = state->getLocationIndex(p);
        assert(location + 1 < mentionedFrom.size());
        // Takes the largest bound over the processes: if one location mentions x with 5 and
        // another with 9, x is extrapolated with 9.
        for (size_t e = mentionedFrom[location]; e < mentionedFrom[location + 1]; ++e)
            scratch[mentioned[e].clock] = std::max(scratch[mentioned[e].clock], mentioned[e].bound);
    }
    UnpackedRegion* zone = state->getZone();
    uint32_t dim = zone->getDimension();
    assert(dim == clockCount || (dim <= 1 && clockCount == 1));
    // A zone of dimension 0 has nothing to extrapolate and is passed on as it is.
    if (dim > 0)
        dbm_diagonalExtrapolateMaxBounds(zone->getMatrix(), dim, scratch.data());
    return sink->tryPut(std::move(owned));
}

// ---- LULocalNormalisationFilter

void LULocalNormalisationFilter::setProperty(const int* key, const void* value)
{
    readKey(key, value, system, info);
}

void LULocalNormalisationFilter::prepare()
{
    assert(system);
    clockCount = currentClockCount();
    using Pair = std::pair<int, int>;
    auto table =
        localBounds<Pair>(*system, info, clockCount, Pair(dbm_MINUS_INFINITY, dbm_MINUS_INFINITY),
                          [](Pair& s, const Pair& t) {
                              bool changed = false;
                              // The two halves are raised independently: (3, 7) against (5, 2)
                              // becomes (5, 7). Comparing whole pairs would order them by the
                              // first half and lose the 7.
                              if (s.first < t.first) {
                                  s.first = t.first;
                                  changed = true;
                              }
                              if (s.second < t.second) {
                                  s.second = t.second;
                                  changed = true;
                              }
                              return changed;
                          });
    bounds.clear();
    bounds.reserve(table.size() * clockCount);
    mentioned.clear();
    mentionedFrom.assign(1, 0);
    for (const std::vector<Pair>& v : table) {
        bounds.insert(bounds.end(), v.begin(), v.end());
        for (unsigned k = 1; k < clockCount; ++k)
            if (v[k].first > dbm_MINUS_INFINITY || v[k].second > dbm_MINUS_INFINITY)
                mentioned.push_back({k, v[k].first, v[k].second});
        mentionedFrom.push_back(mentioned.size());
    }
    lower.assign(clockCount, dbm_MINUS_INFINITY);
    upper.assign(clockCount, dbm_MINUS_INFINITY);
    // Set once for all states: neither path of tryPut writes entry 0, since the lists start at
    // clock 1.
    lower[0] = upper[0] = 0;
    // Needs `mentioned` and `mentionedFrom` complete, as it finds the owners of the clocks through
    // them.
    prepareOwnClocks(table);
    // No location has index ~0u, so the first state after prepare writes the entries of every
    // process. This must go together with the reset of `lower` and `upper` above, or a process
    // would count as written while its bounds are gone.
    written.assign(ownFrom.empty() ? 0 : system->processes.size(), ~0u);
}

// Works in two passes: the first finds the one process mentioning each clock and gives up at the
// first shared clock, the second lists the entries per location. Giving up leaves `ownFrom` empty,
// which is how tryPut knows to gather maxima. A property that bounds a clock puts it into every
// location's row, so with two or more processes that have locations it makes the clock shared.
void LULocalNormalisationFilter::prepareOwnClocks(
    const std::vector<std::vector<std::pair<int, int>>>& table)
{
    own.clear();
    ownFrom.clear();
    constexpr size_t NONE = ~size_t(0);
    std::vector<size_t> owner(clockCount, NONE);
    for (size_t p = 0; p < system->processes.size(); ++p)
        for (const ControlState* location : system->processes[p]->locations)
            for (size_t e = mentionedFrom[location->index]; e < mentionedFrom[location->index + 1];
                 ++e) {
                size_t& o = owner[mentioned[e].clock];
                if (o == NONE)
                    o = p;
                else if (o != p)
                    return; // shared: the maxima are gathered
            }
    // From here on `ownFrom` is not empty, which selects the direct path in tryPut.
    ownFrom.assign(table.size() + 1, 0);
    std::vector<std::vector<Mentioned>> rows(table.size());
    // A row also gets the clocks its location does not mention, with minus infinity for both
    // bounds. If x has (1, 5) in A and nothing in B, B's row carries x with minus infinity, so
    // moving from A to B wipes the old (1, 5); without that entry it would linger in `lower` and
    // `upper`.
    for (size_t p = 0; p < system->processes.size(); ++p)
        for (const ControlState* location : system->processes[p]->locations)
            for (unsigned k = 1; k < clockCount; ++k)
                if (owner[k] == p)
                    rows[location->index].push_back(
                        {k, table[location->index][k].first, table[location->index][k].second});
    // Joins the rows in order of location index; the end of one row is the start of the next, as
    // in `mentionedFrom`.
    for (size_t l = 0; l < rows.size(); ++l) {
        own.insert(own.end(), rows[l].begin(), rows[l].end());
        ownFrom[l + 1] = static_cast<uint32_t>(own.size());
    }
}

std::pair<int, int> LULocalNormalisationFilter::getBounds(unsigned location, unsigned clock) const
{
    assert(clock < clockCount && (location + 1) * size_t(clockCount) <= bounds.size());
    return bounds[location * clockCount + clock];
}

bool LULocalNormalisationFilter::tryPut(OwnedState&& owned)
{
    assert(sink != nullptr && lower.size() == clockCount);
    GlobalState* state = owned.get();
    int* lows = lower.data();
    int* ups = upper.data();
    // On this path `lower` and `upper` still hold the bounds of the previous state, and only the
    // processes that have moved since are updated. Plain assignment is enough, because no two
    // processes write the same clock.
    if (!ownFrom.empty()) {
        // Every clock a process mentions is written by its location.
        const Mentioned* entries = own.data();
        const uint32_t* from = ownFrom.data();
        const uint32_t* words = state->getLocationWords();
        uint32_t* last = written.data();
        const unsigned n = state->getProcessCount();
        assert(n == written.size());
        for (unsigned p = 0; p < n; ++p) {
            const uint32_t word = words[p];
            assert(word + 1 < ownFrom.size());
            // If the last state had locations 4 and 9 and this one has 6 and 9, only the first
            // process's row, that of location 6, is copied.
            if (word == last[p])
                continue;
            last[p] = word;
            // Local copies: the int stores could alias the unsigned tables.
            const Mentioned* e = entries + from[word];
            const Mentioned* const end = entries + from[word + 1];
            for (; e != end; ++e) {
                const Mentioned m = *e;
                lows[m.clock] = m.lower;
                ups[m.clock] = m.upper;
            }
        }
    } else {
        // With shared clocks a bound cannot be replaced by one process alone, so both vectors are
        // rebuilt from minus infinity for each state.
        std::fill(lower.begin() + 1, lower.end(), dbm_MINUS_INFINITY);
        std::fill(upper.begin() + 1, upper.end(), dbm_MINUS_INFINITY);
        for (unsigned p = 0; p < state->getProcessCount(); ++p) {
            const uint32_t location = state->getLocationIndex(p);
            assert(location + 1 < mentionedFrom.size());
            for (size_t e = mentionedFrom[location]; e < mentionedFrom[location + 1]; ++e) {
                const Mentioned& m = mentioned[e];
                // Lower and upper maxima are taken separately, so the two bounds of a clock may
                // come from different processes.
                lows[m.clock] = std::max(lows[m.clock], m.lower);
                ups[m.clock] = std::max(ups[m.clock], m.upper);
            }
        }
    }
    assert(lows[0] == 0 && ups[0] == 0);
    UnpackedRegion* zone = state->getZone();
    uint32_t dim = zone->getDimension();
    // As clockCount is never below 1, a model without clocks may arrive with a zone of dimension 0
    // or 1.
    assert(dim == clockCount || (dim <= 1 && clockCount == 1));
    if (dim > 0)
        dbm_diagonalExtrapolateLUBounds(zone->getMatrix(), dim, lower.data(), upper.data());
    return sink->tryPut(std::move(owned));
}

pipeline::Connectable* createLocalNormalisationFilter()
{
    return new LocalNormalisationFilter;
}

pipeline::Connectable* createLULocalNormalisationFilter()
{
    return new LULocalNormalisationFilter;
}
