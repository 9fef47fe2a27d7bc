// A liveness search that explores a state space without a witness, run a
// second time on the same checker: the stacks, the node pool, the scratch
// zones of the loop test and the detectors are warm and allocate nothing.
// Counted through a replaced global operator new.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/check/liveness/TraceStopSink.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/filterNames.h"

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

class LivenessAllocation : public ModelFixture
{ };

// The keys every search here shares: the counting passed list, the
// system, no trace store, the bounds of its conditions.
void useCountingPassedList(LivenessChecker& checker, TavrinSystem& system,
                           NormalisationInfo& bounds)
{
    pipeline::PASSEDLISTFACTORY_KEY.send(checker, &live::countingPassedList);
    pipeline::SYSTEM_KEY.send(checker, system.getSystem().get());
    pipeline::TRACESTORE_KEY.send(checker, nullptr);
    pipeline::EXPRESSION_INFO_KEY.send(checker, &bounds);
}

// P counts i up to 3 in A under the invariant x <= 2, looping on x and on
// y, and is then forced into B.
XmlTemplate countingProcess()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 2"}, {"B", ""}};
    p.edges = {{"A", "A", "x >= 1 && i < 3", "", "i = i + 1, x = 0"},
               {"A", "A", "y >= 1 && i < 3", "", "y = 0"},
               {"A", "B", "i == 3", "", ""}};
    return p;
}

TEST_F(LivenessAllocation, WarmSearchesAllocateTheSameWhateverTheirSize)
{
    // i counts up to 3 under the invariant, loops on the way (x and y),
    // then B is forced: E[] !P.B has no witness, the loop test runs at
    // every repeated discrete part. With i < 1 as well the search stops
    // at the first increment. What a search allocates after its prepare
    // (the enumerations' working frames) does not depend on the states it
    // explores.
    const XmlTemplate p = countingProcess();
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
    useCountingPassedList(*checker, *system, bounds);
    GlobalState* root = system->getInitial();
    struct Run
    {
        long allocations;
        int explored;
    };
    auto run = [&](const base::Pointer<TCTLExpression>& condition) {
        pipeline::EXPRESSION_KEY.send(checker, condition.get());
        live::passedCounts = live::PassedCounts();
        const long before = allocations;
        checker->prepare();
        checker->tryPut(*root);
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

// Runs each E[] property twice on a fresh checker over the active system
// and answers, per property, what the second search allocated; none has
// a witness, and both searches store the same states (at least
// minimumStored).
struct Case
{
    const char* property;
    const char* shape;
};

template <size_t N>
void expectSecondSearchAllocatesNothing(TavrinSystem* system, const Case (&cases)[N],
                                        int minimumStored)
{
    base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
    std::string text;
    for (const Case& c : cases)
        text += std::string(c.property) + "\n";
    builder->parse(text.c_str());
    ASSERT_FALSE(builder->hasErrors());
    ASSERT_EQ(builder->getProperties().size(), N);
    NormalisationInfo bounds;
    for (const PropInfo& info : builder->getProperties())
        info.condition->accept(bounds);

    FilterConfiguration configuration;
    configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
    GlobalState* root = system->getInitial();
    size_t k = 0;
    for (const PropInfo& info : builder->getProperties()) {
        const Case& c = cases[k++];
        std::unique_ptr<LivenessChecker> checker(createLivenessChecker(configuration));
        TraceStopSink sink(checker.get());
        checker->setSink(&sink);
        useCountingPassedList(*checker, *system, bounds);
        pipeline::EXPRESSION_KEY.send(checker, info.condition.get());
        auto run = [&] {
            live::passedCounts = live::PassedCounts();
            // The stages build their tables anew in prepare: counted from
            // the search on.
            checker->prepare();
            const long before = allocations;
            checker->tryPut(*root);
            checker->unprepare();
            return allocations - before;
        };
        run();
        const int firstStored = live::passedCounts.stored;
        const long second = run();
        EXPECT_FALSE(sink.isFound()) << c.property;
        EXPECT_GE(live::passedCounts.stored, minimumStored) << c.property;
        EXPECT_EQ(live::passedCounts.stored, firstStored) << c.property;
        EXPECT_EQ(second, 0) << c.property << " (" << c.shape << ")";
    }
    root->release();
}

TEST_F(LivenessAllocation, SecondIdenticalSearchAllocatesNothing)
{
    // P counts i up to 3 under the invariant and is then forced into B; Q
    // may leave C only while z <= 1 and stops in D. No condition has a
    // witness, so each search explores all it reaches; run once, the same
    // search again allocates nothing (the enumerators keep their frames,
    // the stacks their nodes, the delay filter its pieces).
    const XmlTemplate p = countingProcess();
    XmlTemplate q;
    q.name = "Q";
    q.locations = {{"C", ""}, {"D", ""}};
    q.edges = {{"C", "D", "z <= 1", "", ""}};
    TavrinSystem* system = activate(xmlModel("clock x, y, z; int i;", {p, q}, "system P, Q;"));
    ASSERT_NE(system, nullptr);
    const Case cases[] = {
        {"E[] !P.B", "convex"},
        {"E[] (!P.B && (x < 1 || y > 0))", "split into pieces"},
        {"E[] (!P.B && (x < 1 || z > 1))", "pieces across a border"},
        {"E[] (!P.B && !deadlock)", "a live deadlock atom"},
        {"E[] (!P.B && (x < 1 || deadlock))", "a deadlocked atom in one conjunction"},
    };
    expectSecondSearchAllocatesNothing(system, cases, 2);
}

TEST_F(LivenessAllocation, SecondSearchThroughTheDetectorsLastStageAllocatesNothing)
{
    // R may reset w only while w <= 1, three times; in between and at the
    // end time runs into the invariant. The part of a zone past w = 1 takes
    // no transition, so the deadlock detector cuts out what can delay out of
    // the condition (w > 2), which leaves nothing: no witness.
    XmlTemplate r;
    r.name = "R";
    r.locations = {{"A", "w <= 3"}};
    r.edges = {{"A", "A", "w <= 1 && i < 3", "", "i = i + 1, w = 0"}};
    TavrinSystem* system = activate(xmlModel("clock w; int i;", {r}, "system R;"));
    ASSERT_NE(system, nullptr);
    const Case cases[] = {
        {"E[] w <= 2", "convex: its negation is one piece"},
        {"E[] (w <= 2 && (i < 2 || w < 3))", "its negation in pieces"},
    };
    expectSecondSearchAllocatesNothing(system, cases, 4);
}

} // namespace
