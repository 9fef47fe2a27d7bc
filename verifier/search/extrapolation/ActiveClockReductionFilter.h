// Frees the clocks that no location of a state can still compare before
// resetting them, so that states differing only in dead clocks coincide.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"

#include <cstdint>
#include <set>
#include <vector>

class GlobalState;

class ActiveClockReductionFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    // A new filter without system, sink or analysis, owned by the caller.
    static ActiveClockReductionFilter* newInstance();

    // SYSTEM: a System* to reference; EXPRESSION_INFO: a NormalisationInfo*
    // to copy (the property's bounds). Other keys are ignored.
    void setProperty(const int* key, const void* value) override;
    // Needs SYSTEM. Computes the active clocks of every location: those its
    // invariant, its leaving guards or the property compare, and backwards
    // along every edge that does not write them for certain.
    void prepare() override;
    // Prepared, sink set, zone of the model's dimension. Frees every clock
    // above 0 that no current location keeps active ("#tau" is always
    // kept) and hands the same state on; the sink's answer.
    bool tryPut(OwnedState&& state) override;

    // Adds every clock k below the clock count with max(lower[k],
    // upper[k]) above minus infinity, and both clocks of each difference.
    static void merge(std::set<unsigned>& set, const NormalisationInfo& info);

    // After prepare: whether clock k is active at the location of the
    // given global index.
    bool isActive(unsigned location, unsigned clock) const;

private:
    base::Pointer<System> system;
    NormalisationInfo info;
    unsigned clockCount = 1;
    size_t wordsPerLocation = 1;
    // wordsPerLocation mask words per location, by global index.
    std::vector<uint64_t> active;
    // The union of the current locations' masks; sized at prepare.
    std::vector<uint64_t> scratch;
};
