// A liveness search that explores a state space without a witness, run a
// second time on the same checker: the stacks, the node pool, the scratch
// zones of the loop test and the detectors are warm and allocate nothing.
// Counted through a replaced global operator new.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "verifier/check/LivenessChecker.h"
#include "verifier/check/TraceStopSink.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/GlobalState.h"
#include "verifier/pipeline/functionValue.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/NormalisationInfo.h"
#include "verifier/search/filterNames.h"

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

class LivenessAllocation : public ModelFixture
{
};

TEST_F(LivenessAllocation, WarmSearchesAllocateTheSameWhateverTheirSize)
{
    // i counts up to 3 under the invariant, loops on the way (x and y),
    // then B is forced: E[] !P.B has no witness, the loop test runs at
    // every repeated discrete part. With i < 1 as well the search stops
    // at the first increment. What a search allocates after its prepare
    // (the enumerations' working frames) does not depend on the states it
    // explores.
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 2"}, {"B", ""}};
    p.edges = {{"A", "A", "x >= 1 && i < 3", "", "i = i + 1, x = 0"},
               {"A", "A", "y >= 1 && i < 3", "", "y = 0"},
               {"A", "B", "i == 3", "", ""}};
    TavrinSystem* system = activate(xmlModel("clock x, y; int i;", {p}, "system P;"));
    ASSERT_NE(system, nullptr);
    base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
    builder->parse("E[] !P.B\nE[] (!P.B && i < 1)\nE[] (!P.B && (x < 1 || y > 0))");
    ASSERT_FALSE(builder->hasErrors());
    std::vector<base::Pointer<TCTLExpression>> conditions;
    for (const PropInfo& info : builder->getProperties())
        conditions.push_back(info.condition);
    ASSERT_EQ(conditions.size(), 3u);
    NormalisationInfo bounds;
    for (const auto& condition : conditions)
        condition->accept(bounds);

    FilterConfiguration configuration;
    configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
    std::unique_ptr<LivenessChecker> checker(createLivenessChecker(configuration));
    TraceStopSink sink(checker.get());
    checker->setSink(&sink);
    checker->setProperty(pipeline::PASSEDLISTFACTORY,
                         pipeline::functionToValue(&live::countingPassedList));
    checker->setProperty(pipeline::SYSTEM, system->getSystem().get());
    checker->setProperty(pipeline::TRACESTORE, nullptr);
    checker->setProperty(pipeline::EXPRESSION_INFO, &bounds);
    GlobalState* root = system->getInitial();
    struct Run
    {
        long allocations;
        int explored;
    };
    auto run = [&](const base::Pointer<TCTLExpression>& condition) {
        checker->setProperty(pipeline::EXPRESSION, condition.get());
        live::passedCounts = live::PassedCounts();
        const long before = allocations;
        checker->prepare();
        checker->tryPut(root);
        checker->unprepare();
        return Run{allocations - before, live::passedCounts.stored};
    };
    // Warm: every condition once.
    for (const auto& condition : conditions)
        run(condition);
    const Run large = run(conditions[0]);
    const Run small = run(conditions[1]);
    const Run split = run(conditions[2]);
    EXPECT_FALSE(sink.isFound());
    EXPECT_GT(large.explored, small.explored);
    EXPECT_GT(split.explored, small.explored);
    EXPECT_EQ(large.allocations, small.allocations);
    EXPECT_EQ(split.allocations, small.allocations);
    root->release();
}

} // namespace
