#include "verifier/search/defaultFilterMappings.h"

#include "verifier/search/NewProgress.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/successors/DeallocationSink.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/traces/TraceStoreFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

const std::vector<DefaultFilterMapping>& defaultFilterMappings()
{
    // One row per factory, added with the factory, in this order:
    // normalisation-filter and difference-normalisation-filter (both the
    // difference extrapolation), local-normalisation-filter,
    // lu-local-normalisation-filter, delay-filter, deallocation-sink,
    // new-successor-filter, new-transition-filter, tracestore-filter,
    // progress-filter.
    static const std::vector<DefaultFilterMapping> rows = {
        // Traces and extrapolation.
        {NORMALISATION_FILTER, createDifferenceNormalisationFilter},
        {DIFFERENCE_NORMALISATION_FILTER, createDifferenceNormalisationFilter},
        {LOCAL_NORMALISATION_FILTER, createLocalNormalisationFilter},
        {LU_LOCAL_NORMALISATION_FILTER, createLULocalNormalisationFilter},
        {TRACESTORE_FILTER, createTraceStoreFilter},
        // Transition, successor and delay stages.
        {DELAY_FILTER, &createDelayFilter},
        {DEALLOCATION_SINK, &createDeallocationSink},
        {NEW_SUCCESSOR_FILTER, &createNewSuccessorFilter},
        {NEW_TRANSITION_FILTER, &createNewTransitionFilter},
        {PROGRESS_FILTER, &createNewProgress},
    };
    return rows;
}
