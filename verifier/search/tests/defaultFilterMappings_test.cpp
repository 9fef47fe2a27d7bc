/*
 * Checks the table that maps filter names to component factories, both through a freshly built
 * FilterConfiguration and by reading its rows. The first test creates a component for each
 * expected name and identifies it by its dynamic type; the second looks for missing factories and
 * repeated names. Three names are kept out of the table, and both tests check that they stay out.
 */
#include "verifier/model/state/GlobalState.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/NewProgress.h"
#include "verifier/search/defaultFilterMappings.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/successors/DeallocationSink.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/traces/TraceStoreFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = std::function<bool(pipeline::Connectable*)>;

template <class T>
Kind kind()
{
    // A dynamic_cast decides, so a class derived from T matches too, and a null object gives
    // false.
    return [](pipeline::Connectable* object) { return dynamic_cast<T*>(object) != nullptr; };
}

TEST(DefaultFilterMappingsTest, DefaultNamesCreateTheirComponents)
{
    struct Row
    {
        const char* name;
        Kind isExpected;
    };
    const Row rows[] = {
        {NORMALISATION_FILTER, kind<NormalisationFilter>()},
        {DIFFERENCE_NORMALISATION_FILTER, kind<NormalisationFilter>()},
        {LOCAL_NORMALISATION_FILTER, kind<LocalNormalisationFilter>()},
        {LU_LOCAL_NORMALISATION_FILTER, kind<LULocalNormalisationFilter>()},
        {TRACESTORE_FILTER, kind<TraceStoreFilter>()},
        {DELAY_FILTER, kind<DelayFilter>()},
        {DEALLOCATION_SINK, kind<DeallocationSink>()},
        {NEW_SUCCESSOR_FILTER, kind<NewSuccessorFilter>()},
        {NEW_TRANSITION_FILTER, kind<NewTransitionFilter>()},
        {PROGRESS_FILTER, kind<NewProgress>()},
    };
    // With equal sizes, a mapping added to the table without a row here fails the test, although
    // the loop below would not notice it.
    EXPECT_EQ(defaultFilterMappings().size(), std::size(rows));
    FilterConfiguration configuration;
    for (const Row& row : rows) {
        std::unique_ptr<pipeline::Connectable> object(configuration.createObject(row.name));
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_TRUE(row.isExpected(object.get())) << row.name;
        // Each call creates a new component.
        std::unique_ptr<pipeline::Connectable> second(configuration.createObject(row.name));
        // The first component is still alive, so its address cannot have been reused: different
        // pointers mean different objects.
        EXPECT_NE(second.get(), object.get()) << row.name;
    }
    for (const char* name : {SORTING_FILTER, CLOCK_REDUCTION_FILTER, SUCCESSOR_FILTER})
        EXPECT_EQ(configuration.createObject(name), nullptr) << name;
}

TEST(DefaultFilterMappingsTest, RowsAreDistinctNames)
{
    const auto& rows = defaultFilterMappings();
    for (size_t a = 0; a < rows.size(); ++a) {
        EXPECT_NE(rows[a].factory, nullptr) << rows[a].name;
        // Starting at a + 1 compares each pair once and no row with itself.
        for (size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_NE(std::strcmp(rows[a].name, rows[b].name), 0) << rows[a].name;
        for (const char* never : {SORTING_FILTER, CLOCK_REDUCTION_FILTER, SUCCESSOR_FILTER})
            EXPECT_NE(std::strcmp(rows[a].name, never), 0) << never;
    }
}

} // namespace
