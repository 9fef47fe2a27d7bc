/*
 * Drives a waiting list that orders states by progress measures, and checks the expression that
 * evaluates one such measure. The list tests get their list from make and either run a small
 * exploration through search or call tryPut and tryGet themselves. The list reports inserted
 * frontiers, advances and new sweeps on standard error, so the tests capture that stream and
 * compare it word for word. A change to the wording or order of those lines therefore breaks tests
 * even when the explored states stay the same.
 */
#include "verifier/search/lists/ProgressExpression.h"
#include "verifier/search/lists/SweepLinePassedWaitingList.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/tests/stateFixture.h"

#include "verifier/model/code/ExpressionVisitor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace statefixture;

namespace {

// The value of one integer variable; records its visits.
class IntegerValue : public Expression
{
public:
    // Without a visits vector, accept records nothing. The vector is borrowed and must outlive the
    // expression.
    IntegerValue(int index, std::vector<int>* visits = nullptr) : index(index), visits(visits) { }
    void accept(ExpressionVisitor&) override
    {
        if (visits != nullptr)
            visits->push_back(index);
    }
    int evaluate(PublicState* s) const override
    {
        // A negative variable makes the evaluation fail, which lets a test provoke a failing
        // measure just by choosing the state, as at(-1, 0) does.
        if (s->getIntegerReference()[index] < 0)
            throw CannotEvaluateExpression("negative");
        return s->getIntegerReference()[index];
    }

private:
    int index;
    std::vector<int>* visits;
};

// Index 0 reads the third field of Discrete and index 1 the fourth, so measureOf(0) measures a in
// the states built by at. A negative guardIndex leaves the guard unset.
System::ProgressMeasure measureOf(int index, int guardIndex = -1)
{
    System::ProgressMeasure m;
    m.measure = new IntegerValue(index);
    if (guardIndex >= 0)
        m.guard = new IntegerValue(guardIndex);
    return m;
}

TEST_F(StateFixture, ProgressExpressionGivesTheLeastValueWhereItsGuardFails)
{
    std::vector<int> visits;
    System::ProgressMeasure m;
    m.guard = new IntegerValue(1, &visits);
    m.measure = new IntegerValue(0, &visits);
    base::Pointer<Expression> e = ProgressExpression::convert(m);
    // The guard reads 0 here, so the 7 of the measure is ignored; in the next state the guard
    // reads 1 and the 7 comes through.
    EXPECT_EQ(e->evaluate(state(Discrete{0, 2, 7, 0}, {})), ProgressValue::LEAST);
    EXPECT_EQ(e->evaluate(state(Discrete{0, 2, 7, 1}, {})), 7);
    ExpressionVisitor visitor;
    e->accept(visitor);
    // Only accept records visits, so the two evaluations above add nothing: the visitor reaches
    // the guard (1) before the measure (0).
    EXPECT_EQ(visits, (std::vector<int>{1, 0}));

    System::ProgressMeasure unguarded = measureOf(0);
    // With no guard there is nothing to wrap, and convert hands back the measure object itself.
    EXPECT_EQ(ProgressExpression::convert(unguarded).get(), unguarded.measure.get());
}

// A search over a transition relation on (a, b), as the reachability
// search runs it: the initial state in, then take, release (with remove
// for states of saveFlag 0), put the successors.
class SweepLineTest : public StateFixture
{
protected:
    using Successors = std::map<std::pair<int, int>, std::vector<std::pair<int, int>>>;

    std::unique_ptr<PassedWaitingList> make(const std::list<System::ProgressMeasure>& measures)
    {
        std::unique_ptr<PassedWaitingList> list(
            createSweepLinePWList(QUEUE_ORDER, ZONE_SET, measures));
        // The system has to arrive before prepare. The final clear leaves the list with size 0 and
        // one frontier, the starting point the expected output relies on.
        pipeline::SYSTEM_KEY.send(list, system.get());
        list->prepare();
        list->clear();
        return list;
    }

    // The saved flag decides whether search later asks for the state to be removed when it
    // releases it.
    GlobalState* at(int a, int b, bool saved = false)
    {
        GlobalState* s = state(Discrete{0, 2, a, b}, {});
        s->saveFlag = saved;
        return s;
    }

    // The explored states in order, and the lines written to standard error.
    std::pair<std::vector<std::pair<int, int>>, std::string> search(PassedWaitingList& list,
                                                                    std::pair<int, int> initial,
                                                                    const Successors& successors,
                                                                    bool saved = false)
    {
        // Only one capture of standard error can be open at a time, so a caller must not have its
        // own running when it calls search.
        testing::internal::CaptureStderr();
        std::vector<std::pair<int, int>> explored;
        list.tryPut(*at(initial.first, initial.second, saved));
        GlobalStateReference* reference = nullptr;
        while (list.tryGet(&reference)) {
            GlobalState* s = blank();
            // The state is copied out before the release, because the release may remove the
            // stored one and its argument needs the saveFlag of the copy.
            reference->writeTo(s);
            reference->release(s->saveFlag == 0);
            const Discrete d = discreteOf(s);
            explored.emplace_back(d.a, d.b);
            // A state missing from the map has no successors. Results of tryPut are ignored, since
            // a refused state simply never comes out of tryGet.
            auto found = successors.find({d.a, d.b});
            if (found != successors.end())
                for (auto [a, b] : found->second)
                    list.tryPut(*at(a, b, saved));
        }
        return {explored, testing::internal::GetCapturedStderr()};
    }
};

TEST_F(SweepLineTest, MonotoneProgressTakesOneSweep)
{
    auto list = make({measureOf(0)});
    const auto [explored, lines] =
        search(*list, {0, 0}, {{{0, 0}, {{1, 0}}}, {{1, 0}, {{2, 0}}}, {{2, 0}, {{3, 0}}}});
    EXPECT_EQ(explored, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // Each successor lies ahead of the line, so it gets a new frontier that is advanced to at
    // once. The closing sweep passes over 1, 2 and 3, finds nothing waiting and ends the search.
    EXPECT_EQ(lines,
              "inserting (0)\nadvancing to (0)\n"
              "inserting (1)\nadvancing to (1)\n"
              "inserting (2)\nadvancing to (2)\n"
              "inserting (3)\nadvancing to (3)\n"
              "beginning sweep\nadvancing to (1)\nadvancing to (2)\nadvancing to (3)\n");
    EXPECT_EQ(list->getSize(), 0);
}

// (1, 0) and (1, 1) both have progress 1, and (1, 2) is found while the line stands at 1. It joins
// that frontier, so 1 is inserted once and no extra sweep is needed.
TEST_F(SweepLineTest, EqualProgressSharesTheCurrentFrontier)
{
    auto list = make({measureOf(0)});
    const auto [explored, lines] =
        search(*list, {0, 0}, {{{0, 0}, {{1, 0}, {1, 1}}}, {{1, 0}, {{1, 2}}}});
    EXPECT_EQ(explored.size(), 4u);
    EXPECT_EQ(lines,
              "inserting (0)\nadvancing to (0)\n"
              "inserting (1)\nadvancing to (1)\n"
              "beginning sweep\nadvancing to (1)\n");
}

TEST_F(SweepLineTest, AStateBehindTheLineIsPermanentAndExploredInTheNextSweep)
{
    auto list = make({measureOf(0)});
    const auto [explored, lines] =
        search(*list, {0, 0}, {{{0, 0}, {{2, 0}}}, {{2, 0}, {{1, 1}}}, {{1, 1}, {{3, 1}}}});
    EXPECT_EQ(explored, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {1, 1}, {3, 1}}));
    // Value 1 is inserted while the line stands at 2, so no advance follows it. The second sweep
    // reaches (1, 1), whose successor opens 3; the line crosses the empty 2 to get there, and a
    // third sweep finds nothing.
    EXPECT_EQ(lines,
              "inserting (0)\nadvancing to (0)\n"
              "inserting (2)\nadvancing to (2)\n"
              "inserting (1)\n"
              "beginning sweep\nadvancing to (1)\n"
              "inserting (3)\nadvancing to (2)\nadvancing to (3)\n"
              "beginning sweep\nadvancing to (1)\nadvancing to (2)\nadvancing to (3)\n");
    testing::internal::CaptureStderr();
    // Released with remove, the permanent state stays; the passed ones are
    // gone and new again.
    EXPECT_FALSE(list->tryPut(*at(1, 1)));
    EXPECT_TRUE(list->tryPut(*at(3, 1)));
    EXPECT_TRUE(list->tryPut(*at(0, 0)));
    // Only the two states just accepted are waiting; the permanent (1, 1) was already explored and
    // does not count.
    EXPECT_EQ(list->getSize(), 2);
    // No frontier needs inserting for the values 3 and 0, hence the silence.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// (1, 2) and (2, 1) are each larger in one component, so neither precedes the other, and both
// still need a frontier. Nothing is taken out, so no advance is reported.
TEST_F(SweepLineTest, UnorderedValuesGetFrontiersOfTheirOwn)
{
    auto list = make({measureOf(0), measureOf(1)});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(list->tryPut(*at(1, 2)));
    EXPECT_TRUE(list->tryPut(*at(2, 1)));
    EXPECT_TRUE(list->tryPut(*at(2, 2)));
    // The same state again is refused, which keeps the size at 3.
    EXPECT_FALSE(list->tryPut(*at(2, 1)));
    EXPECT_EQ(list->getSize(), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "inserting (1 2)\ninserting (2 1)\ninserting (2 2)\n");
}

TEST_F(SweepLineTest, WithoutMeasuresEveryStateIsInTheSentinel)
{
    auto list = make({});
    // States are saved here because (2, 0) leads back to (0, 0). Being kept, (0, 0) is refused the
    // second time, and the search ends after four states.
    const auto [explored, lines] =
        search(*list, {0, 0}, {{{0, 0}, {{1, 0}, {2, 0}}}, {{2, 0}, {{0, 0}, {3, 3}}}}, true);
    EXPECT_EQ(explored.size(), 4u);
    EXPECT_EQ(lines, "beginning sweep\n");
    auto* sweep = dynamic_cast<SweepLinePassedWaitingList*>(list.get());
    EXPECT_EQ(sweep->getFrontierCount(), 1);
}

TEST_F(SweepLineTest, ClearLeavesOnlyTheSentinelWithNoKeyOut)
{
    auto list = make({measureOf(0)});
    testing::internal::CaptureStderr();
    list->tryPut(*at(1, 0));
    list->tryPut(*at(2, 0));
    EXPECT_EQ(list->getSize(), 2);
    list->clear();
    // Discards the lines of the two insertions, so that the capture below holds only what tryGet
    // writes.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(list->getSize(), 0);
    auto* sweep = dynamic_cast<SweepLinePassedWaitingList*>(list.get());
    EXPECT_EQ(sweep->getFrontierCount(), 1);
    GlobalStateReference* reference = nullptr;
    testing::internal::CaptureStderr();
    // On an emptied list tryGet still starts a sweep before it finds nothing and returns false.
    EXPECT_FALSE(list->tryGet(&reference));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "beginning sweep\n");
}

TEST_F(SweepLineTest, RefusalsAndFailures)
{
    auto list = make({measureOf(0)});
    try {
        list->enumerate();
        // Reached only if no exception came. The failure is not fatal, so the checks below still
        // run.
        ADD_FAILURE() << "enumerate";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Not implemented");
    }
    try {
        list->lookup(at(0, 0));
        ADD_FAILURE() << "lookup";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Not implemented");
    }
    // A measure that cannot be evaluated stores nothing.
    testing::internal::CaptureStderr();
    EXPECT_THROW(list->tryPut(*at(-1, 0)), CannotEvaluateExpression);
    // The evaluation fails before a frontier is inserted, so nothing is reported either.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(list->getSize(), 0);
    // For this second argument the factory returns null and does not throw.
    EXPECT_EQ(createSweepLinePWList(QUEUE_ORDER, 2, {}), nullptr);
}

} // namespace
