/*
 * Widens the zones of incoming states by extrapolation without losing their side of any difference
 * constraint. prepare merges the property's and the model's bounds and links the stages from last
 * to first, since each needs the next as its sink. A state then passes clock reduction, is cut
 * into pieces where a difference constraint runs through its zone, and each piece is widened on
 * its own. The last stage relies on the cuts: it records one side per constraint, which describes
 * the zone only if the zone lies wholly on that side.
 */
#include "verifier/search/extrapolation/NormalisationFilter.h"

#include "base/ScopeGuard.h"
#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/ActiveClockReductionFilter.h"

#include <algorithm>
#include <cassert>
#include <utility>

// ---- SplitFilter

SplitFilter::SplitFilter(const base::Pointer<System>& system,
                         const std::set<constraint_t>& differences,
                         pipeline::Sink<GlobalState>* sink)
    : system(system)
{
    setSink(sink);
    for (auto c = differences.rbegin(); c != differences.rend(); ++c)
        halves.emplace_back(*c, constraint_t{c->j, c->i, 1 - c->value});
    // At most one piece waits per constraint.
    pending.reserve(halves.size() + 1);
}

// Raw bounds are 2 * bound, plus 1 when not strict, so 1 - raw is the complement in the other
// direction. With x_i - x_j between 2 and 10, D[i][j] is 21 and D[j][i] is -3. The half x_i - x_j
// <= 5 has raw 11: 11 >= 21 fails, but -10 < -3 holds, so they meet.
bool SplitFilter::meets(const int32_t* zone, uint32_t dim, const constraint_t& half)
{
    return half.value >= zone[half.i * dim + half.j] ||
        1 - half.value < zone[half.j * dim + half.i];
}

bool SplitFilter::tryPut(OwnedState&& state)
{
    assert(sink != nullptr && pending.empty());
    // The pieces still waiting when an exception passes go back to the pool.
    const base::ScopeGuard drop([this] { pending.clear(); });
    bool accepted = false;
    pending.emplace_back(std::move(state), 0);
    while (!pending.empty()) {
        auto [piece, level] = std::move(pending.back());
        pending.pop_back();
        UnpackedRegion* zone = piece->getZone();
        uint32_t dim = zone->getDimension();
        for (; level < halves.size(); ++level) {
            const auto& [constraint, complement] = halves[level];
            assert(constraint.i < dim && constraint.j < dim);
            if (!meets(zone->getMatrix(), dim, constraint) ||
                !meets(zone->getMatrix(), dim, complement))
                continue;
            // Copied before either half is imposed, as both need the uncut zone. If two
            // constraints both cut the state, copies wait at levels 1 and 2; the one at level 2 is
            // taken next and goes straight on, the one at level 1 is still tried against the
            // second constraint.
            OwnedState other(piece->copy());
            dbm_constrain1(zone->getMatrix(), dim, constraint.i, constraint.j, constraint.value);
            dbm_constrain1(other->getZone()->getMatrix(), dim, complement.i, complement.j,
                           complement.value);
            pending.emplace_back(std::move(other), level + 1); // reserved: cannot fail
        }
        if (sink->tryPut(std::move(piece)))
            accepted = true;
    }
    return accepted;
}

// ---- BasicNormFilter

BasicNormFilter::BasicNormFilter(const NormalisationInfo& info, pipeline::Sink<GlobalState>* sink)
    : info(info), maxBounds(info.lower.size()),
      differences(info.differences.begin(), info.differences.end())
{
    assert(info.lower.size() == info.upper.size());
    setSink(sink);
    for (size_t k = 0; k < maxBounds.size(); ++k)
        maxBounds[k] = std::max(info.lower[k], info.upper[k]);
    recorded.resize(differences.size());
}

bool BasicNormFilter::tryPut(OwnedState&& owned)
{
    assert(sink != nullptr);
    GlobalState* state = owned.get();
    UnpackedRegion* zone = state->getZone();
    uint32_t dim = zone->getDimension();
    int32_t* matrix = zone->getMatrix();
    // NormalisationInfo has at least entry 0, so a zone without clocks still comes with one bound.
    assert(dim == maxBounds.size() || (dim <= 1 && maxBounds.size() == 1));
    // The sides are read before the widening, which may loosen the bounds that tell them. For raw
    // 11 and a difference between 7 and 10 (D[i][j] 21, D[j][i] -13) neither test of meets holds,
    // so the complement with raw -10 is recorded.
    for (size_t n = 0; n < differences.size(); ++n) {
        const constraint_t& c = differences[n];
        recorded[n] = SplitFilter::meets(matrix, dim, c) ? c : constraint_t{c.j, c.i, 1 - c.value};
    }
    if (dim > 0)
        dbm_extrapolateMaxBounds(matrix, dim, maxBounds.data());
    // This cannot empty the zone: widening keeps the valuations it had, and those satisfy the
    // recorded sides.
    for (const constraint_t& c : recorded)
        dbm_constrain1(matrix, dim, c.i, c.j, c.value);
    return sink->tryPut(std::move(owned));
}

// ---- NormalisationFilter

void NormalisationFilter::setSink(pipeline::Sink<GlobalState>* sink)
{
    next = sink;
    pipeline::CompoundFilter<GlobalState, GlobalState>::setSink(sink);
}

void NormalisationFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::EXPRESSION_INFO_KEY && value != nullptr)
        info = *pipeline::EXPRESSION_INFO_KEY.read(value);
    parts.setProperty(key, value);
}

void NormalisationFilter::prepare()
{
    assert(system && next != nullptr);
    parts.clear();
    // Stays null until the new chain is linked, so a failure on the way leaves no pointer into the
    // deleted one.
    entry = nullptr;

    // The model's bounds go into a copy; info keeps the property's alone, so a repeated prepare
    // does not pile up old bounds.
    NormalisationInfo bounds(info);
    system->accept(bounds);

    auto* basic = new BasicNormFilter(bounds, next);
    parts.add(basic);
    pipeline::Sink<GlobalState>* head = basic;
    if (!bounds.differences.empty()) {
        auto* split = new SplitFilter(system, bounds.differences, head);
        parts.add(split);
        head = split;
    }
    ActiveClockReductionFilter* reduction = ActiveClockReductionFilter::newInstance();
    parts.add(reduction);
    // The new stage has not seen the keys received earlier, so they are sent again, with the
    // property's bounds and not the merged ones.
    pipeline::SYSTEM_KEY.send(reduction, system.get());
    pipeline::EXPRESSION_INFO_KEY.send(reduction, &info);
    reduction->setSink(head);
    entry = reduction;
    parts.prepare();
}

bool NormalisationFilter::tryPut(OwnedState&& state)
{
    assert(entry != nullptr);
    return entry->tryPut(std::move(state));
}

pipeline::Connectable* createDifferenceNormalisationFilter()
{
    return new NormalisationFilter;
}
