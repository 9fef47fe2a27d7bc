// Verdicts of A[] and E<> on hand-worked models under every search setting
// a client can choose: a trace exactly when one was asked for and the
// search found its state without over-approximating.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/handModels.h"

namespace {

using handmodels::Waiting;

// Runs a table of hand-worked verdicts against the product of search order, reduction, reuse and
// trace, under four state representations. Each model gets one checker per combination, and its
// rows are asked in turn on that checker. The representation selects the column to compare with,
// and the verdict then decides whether a trace must have arrived. A delivered trace is replayed
// from the initial state to show that it reaches the goal. An expected entry is a verdict letter,
// "*" or, as with this constant, the whole text of a fatal condition.
const char* const FATAL_UNDER =
    "Cannot use under-approximation for system with expressions over clock differences and "
    "non-zero assignments to clocks.";

// "*": the exact verdict or M, the one answer an approximating search may
// give instead.
struct Row
{
    const char* property;
    const char* exact; // representations 0 and 1
    // Representation 2. It may miss states, so it can confirm what it finds but answers M where
    // the exact verdict rests on finding nothing, as for "A[] i <= 1" in S.
    const char* bitState;
    // Representation 3. It may add states that are not real, so a find becomes M while finding
    // nothing stays exact. S shows both: "E<> P.B" is M and "A[] i <= 1" is T.
    const char* convexHull;
    // The steps of the trace under trace 1 (exact representations), when
    // the verdict carries one.
    std::vector<std::string> trace = {};
};

struct ModelRows
{
    const char* name;
    std::string document;
    std::vector<Row> rows;
};

std::vector<ModelRows> table()
{
    return {
        {"S",
         handmodels::simple(),
         {{"E<> P.B", "T", "T", "M", {"0 1"}},
          {"A[] P.A", "F", "F", "M", {"0 1"}},
          {"E<> deadlock", "T", "T", "M", {"0 1"}},
          {"A[] not deadlock", "F", "F", "M", {"0 1"}},
          {"A[] i <= 1", "T", "M", "T"},
          {"E<> (P.A && x > 5)", "F", "M", "F"}}},
        {"H", handmodels::hull(), {{"E<> P.C", "F", "M", "M"}, {"A[] !P.C", "T", "M", "M"}}},
        {"U", handmodels::strict(Waiting::Plain), {{"E<> P.C", "T", "T", "M", {"0 1", "0 2"}}}},
        {"U urgent B", handmodels::strict(Waiting::Urgent), {{"E<> P.C", "F", "M", "F"}}},
        {"U committed B", handmodels::strict(Waiting::Committed), {{"E<> P.C", "F", "M", "F"}}},
        {"D", handmodels::differences(), {{"E<> P.B", "M", FATAL_UNDER, "M"}}},
        {"Fischer", handmodels::fischer(false), {{"A[] not (P1.cs1 && P2.cs2)", "T", "M", "*"}}},
        {"Fischer faulty",
         handmodels::fischer(true),
         {{"A[] not (P1.cs1 && P2.cs2)", "F", "*", "*"}}},
    };
}

struct Setting
{
    int order;
    int reduction;
    bool reuse;
    int trace;
};

std::string describe(const Setting& s, int representation)
{
    std::ostringstream out;
    out << "representation " << representation << " order " << s.order << " reduction "
        << s.reduction << " reuse " << s.reuse << " trace " << s.trace;
    return out.str();
}

class ModelCheckerVerdicts : public CheckerFixture
{ };

TEST_F(ModelCheckerVerdicts, HandWorkedTableUnderEverySetting)
{
    // Three orders, three reductions, reuse off and on, and two trace options make 36 settings.
    std::vector<Setting> settings;
    for (int order = 0; order <= 2; ++order)
        for (int reduction = 0; reduction <= 2; ++reduction)
            for (bool reuse : {false, true})
                for (int trace : {0, 1})
                    settings.push_back({order, reduction, reuse, trace});

    const std::vector<ModelRows> models = table();
    long seed = 11;
    for (const Setting& setting : settings) {
        for (int representation = 0; representation <= 3; ++representation) {
            for (const ModelRows& model : models) {
                SCOPED_TRACE(std::string(model.name) + ", " + describe(setting, representation));
                VerificationOptions options;
                options.representation = representation;
                options.order = setting.order;
                options.reduction = setting.reduction;
                options.reuse = setting.reuse;
                options.trace = setting.trace;
                // A small bit table keeps the many bit-state searches quick;
                // these models have a handful of states.
                options.passedSize = 1 << 16;
                // Each checker gets its own seed, counted up from 11, so a run of the whole test
                // repeats the same random sequences.
                srand48(seed++);
                ModelChecker* checker = this->checker(model.document, options);
                ASSERT_NE(checker, nullptr);
                // One checker for all rows, so that reuse continues searches.
                for (const Row& row : model.rows) {
                    SCOPED_TRACE(row.property);
                    const char* expected = representation <= 1 ? row.exact
                        : representation == 2                  ? row.bitState
                                                               : row.convexHull;
                    // For the model D under bit states this is the fatal message and not a letter.
                    const std::string verdict = verify(checker, row.property);
                    if (std::string(expected) == "*")
                        EXPECT_TRUE(verdict == row.exact || verdict == "M") << verdict;
                    else
                        EXPECT_EQ(verdict, expected);

                    RecordingJob* job = lastJob();
                    const bool existential = job->type == E_DIAMOND;
                    // Only a found state can be shown: a witness for E<> that is T, or a
                    // counterexample for A[] that is F. With trace 1, "A[] P.A" answered F needs
                    // one trace, while T for A[], F for E<> and M need none.
                    const bool traceAllowed = setting.trace != TRACE_NONE &&
                        ((existential && verdict == "T") || (!existential && verdict == "F"));
                    EXPECT_EQ(job->traceCalls, traceAllowed ? 1 : 0) << verdict;
                    if (job->traceCalls == 1) {
                        ASSERT_TRUE(job->tail);
                        ASSERT_TRUE(job->cycle);
                        // The properties here are settled by a finite run, so the cycle part
                        // exists but has no steps.
                        EXPECT_EQ(job->cycle->getLength(), 0);
                        // The faulty Fischer row lists no steps, so its trace is only checked for
                        // length and by replay.
                        if (!row.trace.empty()) {
                            EXPECT_EQ(traceLabels(*job->tail), row.trace);
                        }
                        EXPECT_GT(job->tail->getLength(), 0);

                        // The trace leads from the initial state to a goal.
                        base::Pointer<TCTLExpression> goal = checker->compileTCTLExpression(job);
                        // A counterexample to A[] ends where the condition fails. For "A[] P.A"
                        // the replay therefore has to look for a state outside P.A.
                        if (!existential)
                            goal = goal->negate();
                        GlobalState* start = checker->getInitial();
                        base::Pointer<Path> leaf;
                        EXPECT_NO_THROW(leaf = checker->buildPath(start, job->tail, goal));
                        EXPECT_TRUE(leaf && leaf->link()->state->discEqual(start));
                        // getInitial() handed out a reference, which has to go back before systems
                        // is cleared below.
                        start->release();
                    }
                    // Running first, the verdict last, nothing in between.
                    if (verdict.size() == 1) {
                        // A length of one singles out the verdict letters. A fatal message is
                        // longer and is not held to this sequence of statuses.
                        ASSERT_EQ(job->statuses.size(), 2u);
                        EXPECT_EQ(job->statuses[0], AbstractJob::RUNNING);
                    }
                }
                systems.clear();
            }
        }
    }
}

} // namespace
