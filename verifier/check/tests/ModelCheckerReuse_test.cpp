// A second property continues the kept search only when every condition
// for it holds, and answers as a fresh checker would either way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/handModels.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"

namespace {

// Asks one checker two properties in a row, then puts the second one alone to a newly built
// checker and compares the two answers. answer() runs a single check and condenses the job into an
// Answer, which holds plain copies and so outlives its checker. Start states that answer() moves
// are collected in starts, and dropCheckers() must release them before systems is cleared. After
// each second check isReused() tells whether the kept search was continued, so a case pins down
// both the decision to reuse and the harmlessness of that decision.
class ModelCheckerReuse : public CheckerFixture
{
protected:
    struct Answer
    {
        std::string verdict;
        int traceCalls;
        std::vector<std::string> trace;
        // Equality covers the number of trace calls and the step labels as well as the verdict, so
        // a continued search has to report the same trace as a fresh one.
        bool operator==(const Answer&) const = default;
    };

    // Checks the property, with the start state moved to location `start`
    // of the process when start >= 0.
    Answer answer(ModelChecker* checker, const std::string& property, int start)
    {
        GlobalState* from = nullptr;
        if (start >= 0) {
            from = checker->getInitial();
            // Only process 0 is moved. A start of 1 picks the second entry of its locations, so
            // the check begins somewhere other than the model's initial state.
            from->setLocation(0, checker->getSystem()->processes[0]->locations[start]);
            // The reference is not released here, because the job was given the same state.
            // dropCheckers() gives it back.
            starts.push_back(from);
        }
        RecordingJob* j = job(checker, property, from);
        if (j == nullptr)
            return {"refused", 0, {}};
        checker->modelCheck(j);
        Answer a{verdictLetter(j->lastStatus()), j->traceCalls, {}};
        // Without a delivered trace tail is null, and the label list stays empty.
        if (j->tail)
            a.trace = traceLabels(*j->tail);
        return a;
    }

    // Start states go back to their pools before their checkers go.
    void dropCheckers()
    {
        for (GlobalState* s : starts)
            s->release();
        starts.clear();
        systems.clear();
    }

    void TearDown() override
    {
        // An ASSERT that fails leaves the test body before its own dropCheckers() call, so held
        // start states are released here before the base class cleans up.
        dropCheckers();
        CheckerFixture::TearDown();
    }

    std::vector<GlobalState*> starts;
};

TEST_F(ModelCheckerReuse, EachConditionAndTheAnswerOfAFreshChecker)
{
    const struct
    {
        const char* name;
        std::string document;
        int representation;
        int trace;
        bool reuse;
        const char* first;
        const char* second;
        int secondStart; // -1: the model's initial state
        // What isReused() must say after the second property.
        bool reused;
    } cases[] = {
        {"all hold", handmodels::simple(), 0, 0, true, "E<> P.B", "A[] P.A", -1, true},
        {"all hold, compact", handmodels::simple(), 1, 1, true, "E<> P.B", "A[] P.A", -1, true},
        {"all hold, hulls", handmodels::hull(), 3, 1, true, "E<> P.L", "E<> P.C", -1, true},
        {"stopped search goes on", handmodels::simple(), 0, 1, true, "E<> P.B", "A[] i <= 1", -1,
         true},
        {"finished search queried again", handmodels::hull(), 0, 1, true, "E<> P.C", "E<> P.L", -1,
         true},
        {"reuse off", handmodels::simple(), 0, 0, false, "E<> P.B", "A[] P.A", -1, false},
        {"bit states", handmodels::simple(), 2, 0, true, "E<> P.B", "A[] P.A", -1, false},
        {"shortest traces", handmodels::simple(), 0, 2, true, "E<> P.B", "A[] P.A", -1, false},
        {"fastest traces", handmodels::simple(), 0, 3, true, "E<> P.B", "A[] P.A", -1, false},
        {"other bounds", handmodels::simple(), 0, 1, true, "E<> P.B", "E<> P.B && x > 3", -1,
         false},
        {"no LU for deadlock", handmodels::simple(), 0, 1, true, "E<> P.B", "E<> deadlock", -1,
         false},
        {"other start", handmodels::simple(), 0, 1, true, "E<> P.B", "A[] P.A", 1, false},
        {"differences", handmodels::differences(), 0, 0, true, "E<> P.B", "E<> P.A", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VerificationOptions options;
        options.representation = c.representation;
        options.trace = c.trace;
        options.reuse = c.reuse;
        options.passedSize = 1 << 16;
        ModelChecker* kept = checker(c.document, options);
        ASSERT_NE(kept, nullptr);
        // This answer is discarded. The check is run for the search it leaves behind.
        answer(kept, c.first, -1);
        // A first check has nothing to continue, even when every condition for reuse holds.
        EXPECT_FALSE(kept->isReused());
        const Answer continued = answer(kept, c.second, c.secondStart);
        EXPECT_EQ(kept->isReused(), c.reused);
        // The kept checker goes before the fresh one is built, so the two never exist side by
        // side.
        dropCheckers();

        ModelChecker* fresh = checker(c.document, options);
        ASSERT_NE(fresh, nullptr);
        // The fresh checker gets the second property with the same start. In "other start" both
        // begin at location 1, so the answers stay comparable although nothing was reused.
        EXPECT_EQ(answer(fresh, c.second, c.secondStart), continued)
            << continued.verdict << " " << continued.traceCalls;
        EXPECT_FALSE(fresh->isReused());
        dropCheckers();
    }
}

// A search stopped at a deadlock keeps what it has not explored yet: a
// second property that continues it still reaches past the found state
// (strict: A deadlocks once x >= 1, and C lies behind B). A search that
// tested explored states before their transitions would lose them.
TEST_F(ModelCheckerReuse, AKeptSearchGoesOnPastAFoundDeadlock)
{
    const struct
    {
        const char* name;
        std::string document;
        int trace;
        const char* first;
        const char* second;
    } cases[] = {
        {"past the start", handmodels::strict(handmodels::Waiting::Plain), 0, "E<> deadlock",
         "E<> P.C && deadlock"},
        {"past the start, traced", handmodels::strict(handmodels::Waiting::Plain), 1,
         "E<> deadlock", "E<> P.C && deadlock"},
        {"then all of it", handmodels::strict(handmodels::Waiting::Plain), 0, "A[] not deadlock",
         "A[] not (deadlock && P.B)"},
        {"at the end", handmodels::simple(), 0, "E<> deadlock", "A[] not (deadlock && i == 1)"},
    };
    // This mode is set by a free function and not through the options, so it holds for both
    // checkers of each case until it is set back after the loop.
    setFirstPassMode(FirstPassMode::off);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VerificationOptions options;
        options.trace = c.trace;
        options.reuse = true;
        ModelChecker* kept = checker(c.document, options);
        ASSERT_NE(kept, nullptr);
        // The first letter of the property gives the expected verdict, since both forms stop at a
        // reachable deadlock: "E<> deadlock" is then T and "A[] not deadlock" is F.
        EXPECT_EQ(answer(kept, c.first, -1).verdict, std::string(c.first)[0] == 'E' ? "T" : "F");
        const Answer continued = answer(kept, c.second, -1);
        // Each case here must really continue the search. Otherwise the comparison below would
        // only set two fresh searches side by side.
        EXPECT_TRUE(kept->isReused());
        dropCheckers();

        ModelChecker* fresh = checker(c.document, options);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(answer(fresh, c.second, -1), continued) << continued.verdict;
        dropCheckers();
    }
    setFirstPassMode(FirstPassMode::normal);
}

} // namespace
