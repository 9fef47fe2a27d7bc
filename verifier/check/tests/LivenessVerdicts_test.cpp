// E[], A<> and --> on the hand-worked networks, through the liveness and
// leads-to checkers keyed as the model checker keys them: the verdict for
// every representation, the same under every search order, trace setting
// and reuse flag, and every witness replays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/livenessModels.h"
#include "verifier/check/tests/modelFixture.h"

namespace {

struct VerdictCase
{
    const char* name;
    std::string (*model)();
    const char* property;
    // Verdicts for representations 0 and 1, 2 (bit-state), 3 (convex hull);
    // '?': the first or M.
    const char* verdicts;
    // Steps of the tail and of the cycle of the witness (rep 0, queue, no
    // depth tracking); -1 when not worked out by hand.
    int tail = -1;
    int cycle = -1;
};

std::ostream& operator<<(std::ostream& out, const VerdictCase& c)
{
    return out << c.name;
}

const std::vector<VerdictCase> cases = {
    {"S_EventuallyB", hand::modelS, "A<> P.B", "TMT"},
    {"S_AlwaysA", hand::modelS, "E[] P.A", "FMF"},
    // B deadlocks: reported there, one step in.
    {"S_AlwaysTrue", hand::modelS, "E[] true", "TTM", 1, 0},
    {"S_ALeadsToB", hand::modelS, "P.A --> P.B", "TMT"},
    // (i, i) at B.
    {"S_BLeadsToA", hand::modelS, "P.B --> P.A", "FFM", 1, 0},
    // The root may delay for ever in A.
    {"S0_EventuallyB", hand::modelS0, "A<> P.B", "FFM", 0, 0},
    // A Zeno loop through one backward step.
    {"Z_AlwaysA", hand::modelZ, "E[] P.A", "TTM", 0, 1},
    {"L5_AlwaysTrue", hand::modelL5, "E[] true", "TTM", 0, 1},
    // Every run ends in C with x >= 1: the pieces x < 1 and P.A of one state
    // must not close a loop with each other.
    {"N_PiecesOfOneState", hand::modelN, "E[] (x < 1 || P.A)", "FMF"},
    {"Q_AlwaysL", hand::modelQ, "E[] P.L", "TTM"},
    {"Q_EventuallyM", hand::modelQ, "A<> P.M", "FFM"},
    {"V_EventuallyLAtFive", hand::modelV, "A<> (P.L && x == 5)", "TMT"},
    {"K_NeverD", hand::modelK, "E[] !P.D", "TTM"},
    {"Fischer_RequestLeadsToCritical", hand::modelFischer, "P1.req --> P1.cs", "F??"},
};

class Verdicts : public ModelFixture, public ::testing::WithParamInterface<VerdictCase>
{ };

TEST_P(Verdicts, AgreeUnderEveryOrderTraceAndReuse)
{
    const VerdictCase& c = GetParam();
    for (int trace = 0; trace <= 2; ++trace) {
        TavrinSystem* system = activate(c.model(), false, trace == 2);
        ASSERT_NE(system, nullptr);
        for (int representation = 0; representation <= 3; ++representation) {
            const char expected = c.verdicts[representation == 0 ? 0 : representation - 1];
            for (int order = 0; order <= 2; ++order) {
                for (bool reuse : {false, true}) {
                    srand48(17 + order);
                    live::CheckOptions options;
                    options.representation = representation;
                    options.order = order;
                    options.trace = trace;
                    options.reuse = reuse;
                    const live::CheckOutcome outcome = live::check(*system, c.property, options);
                    SCOPED_TRACE(::testing::Message()
                                 << "rep " << representation << " order " << order << " trace "
                                 << trace << " reuse " << reuse);
                    if (expected != '?') {
                        EXPECT_EQ(outcome.verdict, expected);
                    } else {
                        // Not worked out: it must not contradict the exact answer.
                        EXPECT_TRUE(outcome.verdict == c.verdicts[0] || outcome.verdict == 'M')
                            << outcome.verdict;
                    }
                    if (outcome.found && trace != 0 && representation != 3) {
                        EXPECT_EQ(live::replayWitness(*system, outcome), "");
                    }
                    if (trace == 0) {
                        EXPECT_EQ(outcome.first, -1);
                    }
                    if (c.tail >= 0 && representation == 0 && order == 0 && trace == 1) {
                        ASSERT_TRUE(outcome.found);
                        EXPECT_EQ(outcome.store->createTrace(outcome.first)->getLength(), c.tail);
                        EXPECT_EQ(
                            outcome.store->createTrace(outcome.first, outcome.second)->getLength(),
                            c.cycle);
                    }
                }
            }
        }
        systems.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(HandModels, Verdicts, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
