// E[], A<> and --> through the model checker: the hand-worked verdicts for
// every representation under every order, trace setting and reuse flag,
// the witness handed to the job replays, and fastest traces are refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/livenessModels.h"
#include "verifier/model/conditions/OrExpr.h"

namespace {

struct Row
{
    const char* property;
    // Representations 0 and 1, 2, 3; '?': the first or M.
    const char* verdicts;
};

struct ModelRows
{
    const char* name;
    std::string (*document)();
    std::vector<Row> rows; // checked in order by one checker
};

const std::vector<ModelRows> table = {
    {"S",
     hand::modelS,
     {{"A<> P.B", "TMT"},
      {"E[] P.A", "FMF"},
      {"E[] true", "TTM"},
      {"P.A --> P.B", "TMT"},
      {"P.B --> P.A", "FFM"},
      {"E<> P.B", "TTM"}}},
    {"S0", hand::modelS0, {{"A<> P.B", "FFM"}}},
    {"Z", hand::modelZ, {{"E[] P.A", "TTM"}}},
    {"L5", hand::modelL5, {{"E[] true", "TTM"}}},
    {"N", hand::modelN, {{"E[] (x < 1 || P.A)", "FMF"}}},
    {"Q", hand::modelQ, {{"E[] P.L", "TTM"}, {"A<> P.M", "FFM"}}},
    {"V", hand::modelV, {{"A<> (P.L && x == 5)", "TMT"}}},
    {"K", hand::modelK, {{"E[] !P.D", "TTM"}}},
    {"Fischer", hand::modelFischer, {{"P1.req --> P1.cs", "F??"}, {"P2.req --> P2.cs", "F??"}}},
};

// Self-loops that only m = 0 can take: from m = 2 the update leaves the
// range or divides by zero, or the guard fails. The target has the
// discrete part of the source, m aside; stepped back from m = 2, or
// closing onto the source, nothing leads around the loop.
const std::vector<ModelRows> metaTable = {
    {"M",
     hand::modelM,
     {{"E[] x <= 10", "FMF"},
      {"A<> x > 10", "TMT"},
      {"P.A --> x > 10", "TMT"},
      {"E[] true", "TTM"},
      {"E<> x > 10", "TTM"}}},
    {"MI", hand::modelMI, {{"E[] x <= 10", "TTM"}, {"A<> x > 10", "FFM"}}},
    {"MD", hand::modelMD, {{"E[] x <= 10", "TTM"}, {"P.A --> x > 10", "FFM"}}},
    {"MG", hand::modelMG, {{"E[] x <= 10", "FMF"}, {"A<> x > 10", "TMT"}}},
    {"ML", hand::modelML, {{"E[] P.A", "FMF"}, {"A<> P.B", "TMT"}, {"E[] true", "TTM"}}},
};

class ModelCheckerLiveness : public CheckerFixture
{
protected:
    // What every state of the witness of the job's property meets.
    base::Pointer<TCTLExpression> kept(ModelChecker* checker, RecordingJob* job)
    {
        base::Pointer<TCTLExpression> condition = checker->compileTCTLExpression(job);
        if (job->type == A_DIAMOND)
            return condition->negate();
        if (job->type == LEADS_TO)
            return dynamic_cast<OrExpr*>(condition.get())->getRight()->negate();
        return condition;
    }

    void checkUnderSettings(const std::vector<ModelRows>& models, bool fewer)
    {
        long seed = 23;
        for (int order = 0; order <= 2; ++order) {
            for (int trace = 0; trace <= 2; ++trace) {
                for (bool reuse : {false, true}) {
                    if (fewer && (order != trace || reuse != (trace == 1)))
                        continue;
                    for (int representation = 0; representation <= 3; ++representation) {
                        if (fewer && trace != representation % 3)
                            continue;
                        for (const ModelRows& model : models) {
                            SCOPED_TRACE(::testing::Message()
                                         << model.name << " order " << order << " trace " << trace
                                         << " reuse " << reuse << " rep " << representation);
                            VerificationOptions options;
                            options.representation = representation;
                            options.order = order;
                            options.trace = trace;
                            options.reuse = reuse;
                            options.passedSize = 1 << 16;
                            srand48(seed++);
                            ModelChecker* checker = this->checker(model.document(), options);
                            ASSERT_NE(checker, nullptr);
                            for (const Row& row : model.rows) {
                                SCOPED_TRACE(row.property);
                                const char expected =
                                    row.verdicts[representation == 0 ? 0 : representation - 1];
                                const std::string verdict = verify(checker, row.property);
                                if (expected == '?') {
                                    EXPECT_TRUE(verdict == std::string(1, row.verdicts[0]) ||
                                                verdict == "M")
                                        << verdict;
                                } else {
                                    EXPECT_EQ(verdict, std::string(1, expected));
                                }
                                RecordingJob* job = lastJob();
                                const bool existential = job->type == 1 || job->type == 2;
                                const bool witness = trace != 0 && representation != 3 &&
                                    verdict == (existential ? "T" : "F");
                                EXPECT_EQ(job->traceCalls, witness ? 1 : 0) << verdict;
                                if (job->traceCalls == 1 && job->type != 1) {
                                    EXPECT_EQ(live::replayTraces(*checker, job->tail, job->cycle,
                                                                 kept(checker, job)),
                                              "");
                                }
                            }
                            systems.clear();
                        }
                    }
                }
            }
        }
    }
};

TEST_F(ModelCheckerLiveness, HandWorkedVerdictsUnderEverySetting)
{
    checkUnderSettings(table, false);
}

// The checked build with sanitizers takes one setting of order, trace and
// reuse for each representation.
TEST_F(ModelCheckerLiveness, MetaUpdatesAndGuardsThatFailLeaveNoLoop)
{
#ifdef NDEBUG
    checkUnderSettings(metaTable, false);
#else
    checkUnderSettings(metaTable, true);
#endif
}

TEST_F(ModelCheckerLiveness, FastestTracesAreRefused)
{
    VerificationOptions options;
    options.trace = TRACE_FASTEST;
    ModelChecker* checker = this->checker(hand::modelS(), options);
    ASSERT_NE(checker, nullptr);
    for (const char* property : {"E[] P.A", "A<> P.B", "P.A --> P.B"}) {
        SCOPED_TRACE(property);
        EXPECT_EQ(verify(checker, property), "Cannot use LU extrapolation for this property");
    }
    // The checker goes on serving what LU extrapolation allows.
    EXPECT_EQ(verify(checker, "E<> P.B"), "T");
}

} // namespace
