#include "verifier/search/defaultFilterMappings.h"

#include "verifier/search/filterNames.h"

const std::vector<DefaultFilterMapping>& defaultFilterMappings()
{
    // One row per factory, added with the factory, in this order:
    // normalisation-filter and difference-normalisation-filter (both the
    // difference extrapolation), local-normalisation-filter,
    // lu-local-normalisation-filter, delay-filter, deallocation-sink,
    // new-successor-filter, new-transition-filter, tracestore-filter,
    // progress-filter.
    static const std::vector<DefaultFilterMapping> rows = {};
    return rows;
}
