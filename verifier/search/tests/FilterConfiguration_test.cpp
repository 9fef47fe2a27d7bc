/*
 * Checks a table that maps stage names to factory functions, and the two templates that fetch a
 * typed stage from it: one answers null when no fitting stage exists, the other throws a Bug.
 * Small test factories fill the table; a one-letter tag tells which of them ran, and others yield
 * a component of a different type, null or an exception. The components share one counter of live
 * instances, which the fixture compares with zero after each test, so whoever asks for an object
 * has to free it.
 */
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/stages.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// It is not reset between tests, so a leak in one also fails those run after it in the same
// process.
int live = 0; // instances of the test components below

// A stage of the kind the tests ask for, telling which factory made it.
class Stage : public pipeline::AbstractFilter<int, int>
{
public:
    explicit Stage(char tag) : tag(tag) { ++live; }
    ~Stage() override { --live; }
    bool tryPut(int*) override { return true; }
    char tag;
};

// A component of another kind.
class OtherKind : public pipeline::Sink<double>
{
public:
    OtherKind() { ++live; }
    ~OtherKind() override { --live; }
    bool tryPut(double*) override { return true; }
};

pipeline::Connectable* makeA()
{
    return new Stage('A');
}
pipeline::Connectable* makeB()
{
    return new Stage('B');
}
pipeline::Connectable* makeOther()
{
    return new OtherKind;
}
pipeline::Connectable* makeNothing()
{
    return nullptr;
}
pipeline::Connectable* makeFailing()
{
    throw std::runtime_error("factory failed");
}

using IntFilter = pipeline::Filter<int, int>;

// The tag of what name creates, '-' for nothing; the component is freed.
char created(const FilterConfiguration& configuration, const char* name)
{
    std::unique_ptr<pipeline::Connectable> object(configuration.createObject(name));
    if (!object)
        return '-';
    auto* stage = dynamic_cast<Stage*>(object.get());
    // '?' marks a component that exists but is not a Stage, so it cannot be mistaken for the '-'
    // of a name that created nothing.
    return stage ? stage->tag : '?';
}

class FilterConfigurationTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when its local unique_ptrs have already freed their
    // components.
    void TearDown() override { EXPECT_EQ(live, 0) << "components leaked"; }
};

TEST_F(FilterConfigurationTest, NamesWithoutFactoryCreateNothing)
{
    FilterConfiguration configuration;
    EXPECT_EQ(configuration.getReferenceCount(), 0);
    for (const char* name :
         {SORTING_FILTER, CLOCK_REDUCTION_FILTER, SUCCESSOR_FILTER, "no-such-filter", ""})
        EXPECT_EQ(configuration.createObject(name), nullptr) << name;

    // A mapping whose factory answers null looks to the caller just like no mapping.
    configuration.addMapping("deallocation-sink", &makeNothing);
    EXPECT_EQ(configuration.createObject(DEALLOCATION_SINK), nullptr);
}

TEST_F(FilterConfigurationTest, AddingAgainReplacesTheFactory)
{
    FilterConfiguration configuration;
    configuration.addMapping(DELAY_FILTER, &makeA);
    EXPECT_EQ(created(configuration, DELAY_FILTER), 'A');
    configuration.addMapping(DELAY_FILTER, &makeB);
    EXPECT_EQ(created(configuration, DELAY_FILTER), 'B');

    // Names are told apart by their text, not by their address.
    std::string sameText = "delay-filter";
    EXPECT_EQ(created(configuration, sameText.c_str()), 'B');
    // Mapping through the second string replaces the existing entry, so a lookup by the constant
    // sees the change too.
    configuration.addMapping(sameText.c_str(), &makeA);
    EXPECT_EQ(created(configuration, DELAY_FILTER), 'A');
}

TEST_F(FilterConfigurationTest, MappingOneNameToAnotherCopiesTheFactory)
{
    FilterConfiguration configuration;
    configuration.addMapping(LOCAL_NORMALISATION_FILTER, &makeA);
    configuration.addMapping(NORMALISATION_FILTER, &makeB);
    // This overload takes a source name and copies its current factory, here replacing makeB by
    // makeA.
    configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
    EXPECT_EQ(created(configuration, NORMALISATION_FILTER), 'A');

    // A copy, not an alias: the source's later mapping does not reach it.
    configuration.addMapping(LOCAL_NORMALISATION_FILTER, &makeB);
    EXPECT_EQ(created(configuration, LOCAL_NORMALISATION_FILTER), 'B');
    EXPECT_EQ(created(configuration, NORMALISATION_FILTER), 'A');

    // Copying back and forth leaves each with what the other had.
    configuration.addMapping(LOCAL_NORMALISATION_FILTER, NORMALISATION_FILTER);
    EXPECT_EQ(created(configuration, LOCAL_NORMALISATION_FILTER), 'A');
    // Source and target are the same entry here; its factory has to survive the copy.
    configuration.addMapping(NORMALISATION_FILTER, NORMALISATION_FILTER);
    EXPECT_EQ(created(configuration, NORMALISATION_FILTER), 'A');
}

TEST_F(FilterConfigurationTest, MappingToAnUnmappedNameLeavesBothWithoutFactory)
{
    FilterConfiguration configuration;
    configuration.addMapping(NORMALISATION_FILTER, &makeA);
    // Copying from an unmapped name overwrites makeA with no factory instead of leaving the old
    // mapping in place.
    configuration.addMapping(NORMALISATION_FILTER, "unmapped-filter");
    EXPECT_EQ(created(configuration, NORMALISATION_FILTER), '-');
    EXPECT_EQ(created(configuration, "unmapped-filter"), '-');

    // The source is entered now; mapping it later does not reach the copy.
    configuration.addMapping("unmapped-filter", &makeB);
    EXPECT_EQ(created(configuration, "unmapped-filter"), 'B');
    EXPECT_EQ(created(configuration, NORMALISATION_FILTER), '-');
}

TEST_F(FilterConfigurationTest, FactoryFailureReachesTheCaller)
{
    FilterConfiguration configuration;
    configuration.addMapping(PROGRESS_FILTER, &makeFailing);
    // The exception passes through createObject; makeFailing throws before it makes a component,
    // so the live count stays 0.
    EXPECT_THROW(configuration.createObject(PROGRESS_FILTER), std::runtime_error);
}

TEST_F(FilterConfigurationTest, StageOfTheWrongKindIsDeletedAndCountsAsAbsent)
{
    FilterConfiguration configuration;
    configuration.addMapping(TRACESTORE_FILTER, &makeA);
    configuration.addMapping(SORTING_FILTER, &makeOther);

    std::unique_ptr<IntFilter> stage(createStage<IntFilter>(configuration, TRACESTORE_FILTER));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(static_cast<Stage*>(stage.get())->tag, 'A');
    EXPECT_EQ(live, 1);

    EXPECT_EQ(createStage<IntFilter>(configuration, SORTING_FILTER), nullptr);
    // The factory did run and raised the count to 2; being back at 1 means the OtherKind was
    // deleted while the stage held above lives on.
    EXPECT_EQ(live, 1) << "the object of the wrong kind was not deleted";
    EXPECT_EQ(createStage<IntFilter>(configuration, CLOCK_REDUCTION_FILTER), nullptr);
}

TEST_F(FilterConfigurationTest, MissingRequiredStageIsAnInternalError)
{
    FilterConfiguration configuration;
    configuration.addMapping(SORTING_FILTER, &makeOther);
    configuration.addMapping(DELAY_FILTER, &makeB);

    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {NEW_SUCCESSOR_FILTER, "Search stage missing: new-successor-filter"},
        {SORTING_FILTER, "Search stage missing: sorting-filter"},
    };
    // A name with no factory and one whose factory builds the wrong kind must give the same
    // message, ending in the name's text.
    for (const Case& c : cases) {
        try {
            requireStage<IntFilter>(configuration, c.name);
            ADD_FAILURE() << "no Bug for " << c.name;
        } catch (const Bug& bug) {
            EXPECT_STREQ(bug.what(), c.message);
        }
    }
    // The sorting-filter case did create an OtherKind before the Bug was thrown, so 0 shows it was
    // freed on the way out.
    EXPECT_EQ(live, 0);
    std::unique_ptr<IntFilter> delay(requireStage<IntFilter>(configuration, DELAY_FILTER));
    EXPECT_EQ(static_cast<Stage*>(delay.get())->tag, 'B');
}

} // namespace
