// Extrapolation with one maximal constant per clock that never widens a
// zone across a difference constraint of the model or the property.
#pragma once
#include "base/Pointer.h"
#include "dbm/constraints.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"

#include <utility>
#include <vector>

class GlobalState;

// Cuts each zone along the difference constraints it lies across, so that
// every piece lies wholly on one side of each. The constraints are tried in
// descending order; a zone across one is split into the piece satisfying it
// (handed on first, split further along the smaller constraints) and the
// piece satisfying its complement. The pieces leave depth first, exactly as
// a chain of one splitter per constraint would hand them on.
class SplitFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    // differences in any order; sink not owned.
    SplitFilter(const base::Pointer<System>& system, const std::set<constraint_t>& differences,
                pipeline::Sink<GlobalState>* sink);
    // Sink set. Hands on every piece (the first is the state itself, the
    // others copies from the pool); true when the sink accepted any. When
    // the sink throws, the pieces not yet handed on go back to the pool and
    // the exception passes.
    bool tryPut(OwnedState&& state) override;

    // A half (i, j, raw) meets the zone (closed): raw >= D[i][j] or
    // 1 - raw < D[j][i].
    static bool meets(const int32_t* zone, uint32_t dim, const constraint_t& half);

private:
    base::Pointer<System> system;
    std::vector<std::pair<constraint_t, constraint_t>> halves; // descending
    // Pieces still to hand on, with the first constraint left to try.
    std::vector<std::pair<OwnedState, size_t>> pending;
};

// Extra_M on every zone, then re-imposes the side of each difference
// constraint that the zone satisfied before.
class BasicNormFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    BasicNormFilter(const NormalisationInfo& info, pipeline::Sink<GlobalState>* sink);
    // Sink set, zone of the bounds' dimension.
    bool tryPut(OwnedState&& state) override;

    const std::vector<int>& getMaxBounds() const { return maxBounds; }

private:
    NormalisationInfo info;
    std::vector<int> maxBounds;
    std::vector<constraint_t> differences; // ascending
    std::vector<constraint_t> recorded;    // scratch of differences.size()
};

// Active-clock reduction, the splits, then the extrapolation; the chain is
// rebuilt from the received keys at every prepare.
class NormalisationFilter : public pipeline::CompoundFilter<GlobalState, GlobalState>
{
public:
    // Keeps the sink for the end of the chain.
    void setSink(pipeline::Sink<GlobalState>* sink) override;
    // SYSTEM: a System* to reference; EXPRESSION_INFO: a NormalisationInfo*
    // to copy (the property's bounds). Every key also reaches the parts.
    void setProperty(const int* key, const void* value) override;
    // Needs SYSTEM and the sink. Deletes the previous chain and builds the
    // new one from the property's and the model's bounds, then prepares it.
    void prepare() override;
    // Prepared. Hands the state to the chain; its answer.
    bool tryPut(OwnedState&& state) override;

    int partCount() const { return parts.size(); }

private:
    NormalisationInfo info;
    base::Pointer<System> system;
    pipeline::Sink<GlobalState>* next = nullptr;
    pipeline::Sink<GlobalState>* entry = nullptr;
};

// A new NormalisationFilter, owned by the caller.
pipeline::Connectable* createDifferenceNormalisationFilter();
