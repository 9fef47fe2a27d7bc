/*
 * Collects the constants and difference constraints that extrapolation must respect by walking
 * invariants, guards and updates. Every clock condition ends in visitClockExpr, which sorts a
 * constraint by the clock sets it has: one side only raises a lower or an upper bound, both sides
 * raise bounds and add differences. Bounds are combined by maximum, so the order of visits does
 * not matter. The merge functions fold a result into vectors held elsewhere.
 */
#include "verifier/search/extrapolation/NormalisationInfo.h"

#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/registries/ClockInfo.h"

#include <algorithm>
#include <cassert>

namespace {

// The limit keeps raw bounds within int32_t: 2 * (2^30 - 1) + 1 is exactly 2^31 - 1, and 1 - raw,
// the complement, fits as well.
int32_t clampBound(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, -NormalisationInfo::LARGEST_BOUND,
                                                    NormalisationInfo::LARGEST_BOUND));
}

} // namespace

NormalisationInfo::NormalisationInfo()
{
    // Entry 0 stands for the reference clock, whose value is always 0, and must exist even when no
    // clock is registered.
    size_t clocks = std::max<size_t>(1, ClockInfo::clocks.size());
    lower.assign(clocks, dbm_MINUS_INFINITY);
    upper.assign(clocks, dbm_MINUS_INFINITY);
    lower[0] = 0;
    upper[0] = 0;
}

bool NormalisationInfo::operator==(const NormalisationInfo& other) const
{
    return lower == other.lower && upper == other.upper && differences == other.differences;
}

void NormalisationInfo::visitControlState(ControlState* location)
{
    if (location->invariant)
        location->invariant->accept(static_cast<TCTLVisitor&>(*this));
}

void NormalisationInfo::visitEdge(Edge* edge)
{
    if (edge->getClockGuard())
        edge->getClockGuard()->accept(static_cast<TCTLVisitor&>(*this));
    if (edge->getUpdate())
        edge->getUpdate()->accept(static_cast<ExpressionVisitor&>(*this));
}

void NormalisationInfo::raise(std::vector<int>& bounds, unsigned clock, int64_t value)
{
    assert(clock < bounds.size());
    if (clock < bounds.size())
        bounds[clock] = std::max(bounds[clock], clampBound(value));
}

void NormalisationInfo::visitClockExpr(ClockExpr* expression)
{
    for (const Constraint& c : expression->getConstraints()) {
        const std::set<unsigned>& I = c.iClocks;
        const std::set<unsigned>& J = c.jClocks;
        int64_t lowest = c.range.first;
        int64_t highest = c.range.second;
        int64_t hi = std::max(lowest, highest);
        int64_t lo = std::min(lowest, highest);
        if (I.empty()) {
            for (unsigned l : J)
                raise(lower, l, -lo);
            continue;
        }
        if (J.empty()) {
            for (unsigned k : I)
                raise(upper, k, hi);
            continue;
        }
        // A difference: one constraint per value the bound may take.
        if (highest - lowest + 1 > MAX_DIFFERENCE_VALUES)
            throw RuntimeError("Too many difference constraints");
        // Non-negative bounds are recorded as x_k - x_l against v, non-positive ones below in the
        // opposite direction; a range across 0 gets both. Not strict, v = 5 gives {k, l, 11}.
        if (hi >= 0) {
            for (unsigned k : I) {
                raise(lower, k, hi);
                raise(upper, k, hi);
            }
            for (unsigned k : I)
                for (unsigned l : J)
                    for (int64_t v = lowest; v <= highest; ++v) {
                        int64_t bound = clampBound(v);
                        differences.insert(
                            {k, l, static_cast<int32_t>(2 * bound + (c.strict ? 0 : 1))});
                    }
        }
        if (lo <= 0) {
            for (unsigned l : J) {
                raise(lower, l, -lo);
                raise(upper, l, -lo);
            }
            // These are the complements of the constraints, 1 - raw: not strict, v = -5 gives {l,
            // k, 10}, that is x_l - x_k < 5, where the constraint itself has raw -9. SplitFilter
            // derives the other half, so both forms cut a zone at the same place.
            for (unsigned k : I)
                for (unsigned l : J)
                    for (int64_t v = lowest; v <= highest; ++v) {
                        int64_t bound = clampBound(v);
                        differences.insert(
                            {l, k, static_cast<int32_t>(-2 * bound + (c.strict ? 1 : 0))});
                    }
        }
    }
}

void NormalisationInfo::merge(std::vector<int>& v, const NormalisationInfo& info)
{
    // Checked before the first write, so v is unchanged when this throws.
    if (v.size() != info.lower.size() || v.size() != info.upper.size())
        throw Bug("Merging clock bounds of %zu clocks into %zu", info.lower.size(), v.size());
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = std::max({v[k], info.lower[k], info.upper[k]});
}

// Keeps lower and upper constants apart, where the other merge takes the larger of both.
void NormalisationInfo::merge(std::vector<std::pair<int, int>>& v, const NormalisationInfo& info)
{
    if (v.size() != info.lower.size() || v.size() != info.upper.size())
        throw Bug("Merging clock bounds of %zu clocks into %zu", info.lower.size(), v.size());
    for (size_t k = 0; k < v.size(); ++k) {
        v[k].first = std::max(v[k].first, info.lower[k]);
        v[k].second = std::max(v[k].second, info.upper[k]);
    }
}
