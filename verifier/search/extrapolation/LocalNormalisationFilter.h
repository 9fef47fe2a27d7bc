// Extrapolation with the constants of the current locations only: a bound
// counts in a location when it is compared there or further on before the
// clock is reset.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"

#include <utility>
#include <vector>

class GlobalState;

// Extra+_M with the largest constant per clock over the current locations.
class LocalNormalisationFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    // SYSTEM: a System* to reference; EXPRESSION_INFO: a NormalisationInfo*
    // to copy. Other keys are ignored.
    void setProperty(const int* key, const void* value) override;
    // Needs SYSTEM. The table of bounds per location: the property's, the
    // invariant's and the leaving guards', raised backwards along every
    // edge that does not write the clock for certain.
    void prepare() override;
    // Prepared, sink set. Extrapolates the zone and hands the state on.
    bool tryPut(OwnedState&& state) override;

    // After prepare: the bound of clock k at the location of global index l.
    int getBound(unsigned location, unsigned clock) const;

private:
    base::Pointer<System> system;
    NormalisationInfo info;
    unsigned clockCount = 1;
    std::vector<int> bounds; // clockCount entries per location, by global index
    // The clocks a location mentions (bound above minus infinity, clock 0
    // left out), location l's from mentionedFrom[l] to mentionedFrom[l + 1]:
    // most locations mention few of the clocks.
    struct Mentioned
    {
        unsigned clock;
        int bound;
    };
    std::vector<Mentioned> mentioned;
    std::vector<size_t> mentionedFrom;
    std::vector<int> scratch; // clockCount
};

// Extra+_LU with separate lower and upper bounds per location.
class LULocalNormalisationFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    void setProperty(const int* key, const void* value) override;
    void prepare() override;
    bool tryPut(OwnedState&& state) override;

    // After prepare: (lower, upper) of clock k at the location of index l.
    std::pair<int, int> getBounds(unsigned location, unsigned clock) const;

private:
    base::Pointer<System> system;
    NormalisationInfo info;
    unsigned clockCount = 1;
    std::vector<std::pair<int, int>> bounds;
    // As in LocalNormalisationFilter: clocks with either bound mentioned.
    struct Mentioned
    {
        unsigned clock;
        int lower;
        int upper;
    };
    std::vector<Mentioned> mentioned;
    std::vector<size_t> mentionedFrom;
    // When no clock is mentioned by the locations of two processes (each
    // clock is one process's own): location l's entries for every clock its
    // process mentions anywhere, from ownFrom[l] to ownFrom[l + 1]. They are
    // then written in place of the maxima, and the clocks no location
    // mentions keep minus infinity from prepare. Empty otherwise.
    std::vector<Mentioned> own;
    std::vector<uint32_t> ownFrom;
    // The location word of each process whose entries lower and upper hold
    // (~0u for none): a process still there needs no writing. Most
    // successors move one or two processes.
    std::vector<uint32_t> written;
    std::vector<int> lower; // scratch of clockCount
    std::vector<int> upper;

    void prepareOwnClocks(const std::vector<std::vector<std::pair<int, int>>>& table);
};

// New filters owned by the caller.
pipeline::Connectable* createLocalNormalisationFilter();
pipeline::Connectable* createLULocalNormalisationFilter();
