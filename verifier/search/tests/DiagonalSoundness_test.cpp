// Extrapolation by maximal bounds alone is unsound once guards compare clock
// differences: a model whose goal no concrete run reaches, which plain Extra_M
// reaches and the difference extrapolation (splitting along the difference
// constraints) does not.
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/tests/referenceExplorer.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using Rel = fixture::ClockConstraint::Relation;

// Clocks x1..x4, one process:
//   start -(0 < x2 < 2, x2 = 0, x4 = 0)-> loop   (invariant x3 <= 3, x4 <= 3)
//   loop -(x3 == 3, x3 = 0)-> loop
//   loop -(x4 == 3, x4 = 0)-> loop
//   loop -(x1 - x2 < 1, x3 - x4 > 1)-> goal
//   loop -(x1 - x2 >= 1, x3 - x4 > 1)-> twin
//
// Concretely: leaving start at time t in (0, 2) gives x1 = x3 = t and
// x2 = x4 = 0. x1 and x2 are never reset again, so x1 - x2 = t for ever. The
// invariants force x3 to be reset at times 3, 6, ... and x4 at times 3 + t,
// 6 + t, ..., so x3 - x4 is t or t - 3. The goal needs t < 1 together with
// t > 1 or t > 4: no run reaches it. The twin is reached with t in (1, 2)
// whenever x4 has been reset as often as x3: it shows that no piece of a
// zone is lost.
//
// The zone keeps x1 - x2 = x3 - x4 only through x1 - x3 = x2 - x4 = 3n after
// n full rounds. The maximal constants are x1: 1 (the difference), x2: 2, x3: 3,
// x4: 3; from the first round on 3n exceeds those of x1 and x2, so Extra_M
// widens both offsets to x1 - x3 > 1 and x2 - x4 > 2, after which x1 - x2 and
// x3 - x4 each range over (0, 2) independently and the goal guard is met.
// Cut along x1 - x2 < 1 and x3 - x4 > 1 first, each piece lies on one side
// of both and keeps that side through the widening: no piece meets both,
// and the piece with x1 - x2 >= 1 still meets the twin's guard.
constexpr int START = 0, LOOP = 1, GOAL = 2, TWIN = 3;
constexpr int SETUP_EDGE = 0, RESET_X3 = 1, RESET_X4 = 2, GOAL_EDGE = 3, TWIN_EDGE = 4;

NetworkSpec shiftedDifferences()
{
    NetworkSpec n;
    const int x1 = n.clock("x1");
    const int x2 = n.clock("x2");
    const int x3 = n.clock("x3");
    const int x4 = n.clock("x4");
    fixture::ProcessSpec& p = n.process("P");
    EXPECT_EQ(p.location("start"), START);
    EXPECT_EQ(p.location("loop", false, false,
                         {{x3, NO_CLOCK, Rel::LessEqual, 3}, {x4, NO_CLOCK, Rel::LessEqual, 3}}),
              LOOP);
    EXPECT_EQ(p.location("goal"), GOAL);
    EXPECT_EQ(p.location("twin"), TWIN);
    fixture::EdgeSpec& setup = p.edge(START, LOOP);
    setup.clockGuard = {{x2, NO_CLOCK, Rel::Greater, 0}, {x2, NO_CLOCK, Rel::Less, 2}};
    setup.resets = {{x2}, {x4}};
    fixture::EdgeSpec& resetX3 = p.edge(LOOP, LOOP);
    resetX3.clockGuard = {{x3, NO_CLOCK, Rel::Equal, 3}};
    resetX3.resets = {{x3}};
    fixture::EdgeSpec& resetX4 = p.edge(LOOP, LOOP);
    resetX4.clockGuard = {{x4, NO_CLOCK, Rel::Equal, 3}};
    resetX4.resets = {{x4}};
    p.edge(LOOP, GOAL).clockGuard = {{x1, x2, Rel::Less, 1}, {x3, x4, Rel::Greater, 1}};
    p.edge(LOOP, TWIN).clockGuard = {{x1, x2, Rel::GreaterEqual, 1}, {x3, x4, Rel::Greater, 1}};
    return n;
}

// Plain Extra_M with the model's maximal bounds, nothing kept across the
// difference constraints: the extrapolation the splits exist to mend. (The
// difference filter's active-clock reduction frees nothing here: every
// clock is read before any reset of it.)
class PlainMaxBoundsFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::SYSTEM_KEY)
            system = pipeline::SYSTEM_KEY.read(value);
    }
    void prepare() override
    {
        NormalisationInfo bounds;
        system->accept(bounds);
        bounds.differences.clear();
        basic = std::make_unique<BasicNormFilter>(bounds, sink);
    }
    bool tryPut(OwnedState&& state) override { return basic->tryPut(std::move(state)); }

private:
    System* system = nullptr;
    std::unique_ptr<BasicNormFilter> basic;
};

pipeline::Connectable* createPlainMaxBoundsFilter()
{
    return new PlainMaxBoundsFilter;
}

bool atGoal(const GlobalState* state)
{
    return state->getLocation(0)->localIndex == GOAL;
}
bool atTwin(const GlobalState* state)
{
    return state->getLocation(0)->localIndex == TWIN;
}

enum class Extrapolation { Difference, Local, LowerUpper, PlainMaxBounds };

struct ExtrapolationCase
{
    std::string name;
    Extrapolation extrapolation;
    bool reaches;
};

void mapNormalisation(FilterConfiguration& configuration, Extrapolation extrapolation)
{
    switch (extrapolation) {
    case Extrapolation::Difference:
        configuration.addMapping(NORMALISATION_FILTER, DIFFERENCE_NORMALISATION_FILTER);
        break;
    case Extrapolation::Local:
        configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
        break;
    case Extrapolation::LowerUpper:
        configuration.addMapping(NORMALISATION_FILTER, LU_LOCAL_NORMALISATION_FILTER);
        break;
    case Extrapolation::PlainMaxBounds:
        configuration.addMapping(NORMALISATION_FILTER, &createPlainMaxBoundsFilter);
        break;
    }
}

void PrintTo(const ExtrapolationCase& c, std::ostream* out)
{
    *out << c.name;
}

// The local and lower/upper extrapolations (Extra+_M, Extra+_LU) respect no
// difference constraint either; that is why the model checker refuses them
// for models with differences, and they reach the goal like plain Extra_M.
class DiagonalSoundnessTest : public testing::TestWithParam<ExtrapolationCase>
{ };

TEST_P(DiagonalSoundnessTest, TwinAlwaysReachedGoalOnlyWithoutDifferences)
{
    const ExtrapolationCase& extrapolation = GetParam();
    FilterConfiguration configuration;
    mapNormalisation(configuration, extrapolation.extrapolation);

    const NetworkSpec network = shiftedDifferences();
    fixture::SystemFixture compiled(network);
    for (int representation : {0, 1})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
            SCOPED_TRACE(testing::Message()
                         << "representation " << representation << " order " << order);
            harness::SearchOptions options;
            options.representation = representation;
            options.order = order;
            harness::Search twin(compiled, options, harness::goal(atTwin), configuration);
            twin.sink.stopWhen = atTwin;
            twin.run();
            EXPECT_FALSE(twin.sink.seen.empty());

            harness::Search search(compiled, options, harness::goal(atGoal), configuration);
            search.sink.stopWhen = atGoal;
            search.run();
            // The sink sees the goal states only.
            EXPECT_EQ(!search.sink.seen.empty(), extrapolation.reaches);
            // Not reaching it, the search went round the loop: start, the
            // loop at entry, after a reset of x3 and after one of x4.
            if (!extrapolation.reaches) {
                EXPECT_GE(search.filter().getPassedWaitingList()->getNumberOfStates(), 4);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Extrapolations, DiagonalSoundnessTest,
    testing::Values(ExtrapolationCase{"difference", Extrapolation::Difference, false},
                    ExtrapolationCase{"local", Extrapolation::Local, true},
                    ExtrapolationCase{"lowerUpper", Extrapolation::LowerUpper, true},
                    ExtrapolationCase{"plainMaxBounds", Extrapolation::PlainMaxBounds, true}),
    [](const testing::TestParamInfo<ExtrapolationCase>& info) { return info.param.name; });

// The runs on exact zones: the loop can only alternate x3 and x4 resets,
// x3 first; after any number of them the goal edge is disabled and the
// twin enabled exactly when x4 has been reset as often as x3.
TEST(DiagonalSoundnessRuns, NoRunOfTheLoopEnablesTheGoalSomeEnableTheTwin)
{
    const NetworkSpec network = shiftedDifferences();
    oracle::ReferenceExplorer reference(network);
    std::vector<oracle::Step> run{{{0, SETUP_EDGE}}};
    for (int resets = 0; resets <= 8; ++resets) {
        SCOPED_TRACE(testing::Message() << resets << " resets");
        std::string why;
        const std::optional<oracle::Discrete> there = reference.replay(run, &why);
        ASSERT_TRUE(there.has_value()) << why;
        EXPECT_EQ(there->at(0), LOOP);
        std::vector<oracle::Step> toGoal = run;
        toGoal.push_back({{0, GOAL_EDGE}});
        EXPECT_FALSE(reference.replay(toGoal).has_value());
        std::vector<oracle::Step> toTwin = run;
        toTwin.push_back({{0, TWIN_EDGE}});
        // x3 - x4 > 1 holds only after x4 has caught up, as often as x3.
        const std::optional<oracle::Discrete> twin = reference.replay(toTwin, &why);
        EXPECT_EQ(twin.has_value(), resets % 2 == 0) << why;
        std::vector<oracle::Step> outOfTurn = run;
        outOfTurn.push_back({{0, resets % 2 == 0 ? RESET_X4 : RESET_X3}});
        EXPECT_FALSE(reference.replay(outOfTurn).has_value());
        run.push_back({{0, resets % 2 == 0 ? RESET_X3 : RESET_X4}});
    }
}

} // namespace
