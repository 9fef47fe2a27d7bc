// The mappings every new filter configuration starts with.
#pragma once
#include "verifier/search/FilterConfiguration.h"

#include <vector>

struct DefaultFilterMapping
{
    const char* name;
    FilterConfiguration::Factory factory;
};

// In insertion order. "sorting-filter", "clock-reduction-filter" and
// "successor-filter" are never among them.
const std::vector<DefaultFilterMapping>& defaultFilterMappings();
