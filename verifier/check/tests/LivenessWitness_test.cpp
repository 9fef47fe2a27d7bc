// The witness test of liveness traces on a loop of fifteen steps, each of
// which the delay filter splits into pieces of both disjuncts of a clock
// bound: a witness the search found from the initial state passes it in
// every form of the property, and a trace that proves another property
// does not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/model/state/GlobalState.h"

namespace {

XmlLocation location(const char* name)
{
    return XmlLocation{name, "", false, false};
}

XmlEdge edge(const char* source, const char* target, const char* guard = "", const char* sync = "",
             const char* assign = "")
{
    return XmlEdge{source, target, guard, sync, assign};
}

// P0 runs round L0 .. L3, sending on ca into L3, where P2 resets y; P2's
// way back moves v on from 0 to 1, 2 and 0 again, so the loop back to the
// initial locations and values takes fifteen steps. P1 may leave L0 at
// x == 3, and x is never reset.
std::string roundOfThree()
{
    XmlTemplate p0{
        "P0",
        {location("L0"), location("L1"), location("L2"), location("L3")},
        {edge("L0", "L1"), edge("L1", "L2"), edge("L2", "L3", "", "ca!"), edge("L3", "L0")},
        "",
        ""};
    XmlTemplate p1{"P1", {location("L0"), location("L1")}, {edge("L0", "L1", "x == 3")}, "", ""};
    XmlTemplate p2{"P2",
                   {location("L0"), location("L3")},
                   {edge("L0", "L3", "", "ca?", "y = 0"), edge("L3", "L0", "", "", "v = f(v)")},
                   "",
                   ""};
    return xmlModel("clock x, y, z; int[0,2] v = 0;\n"
                    "int f(int a) { if (a >= 2) return 0; return a + 1; }\nchan ca;",
                    {p0, p1, p2}, "system P0, P1, P2;");
}

class LivenessWitness : public CheckerFixture
{ };

TEST_F(LivenessWitness, WitnessesWhoseStepsSplitPassFromTheInitialState)
{
    // y == 2 within y <= 3; overlapping bounds; three of them in a chain.
    const std::vector<std::string> conditions = {
        "not deadlock and (P1.L0 and (y <= 3 or y == 2))",
        "not deadlock and P1.L0 and (y < 2 or (y > 1 and y <= 3))",
        "P1.L0 and (y <= 2 or (y >= 1 and y < 3))",
        "P1.L0 and (y <= 1 or (y >= 1 and y <= 2) or (y >= 2 and y <= 3))",
        "deadlock or (P1.L0 and (y <= 3 or y == 2))",
    };
    for (int trace : {1, 2}) {
        VerificationOptions options;
        options.trace = trace;
        ModelChecker* checker = this->checker(roundOfThree(), options);
        ASSERT_NE(checker, nullptr);
        for (const std::string& condition : conditions) {
            const std::string forms[] = {"E[] (" + condition + ")", "A<> not (" + condition + ")",
                                         "P0.L0 --> not (" + condition + ")"};
            for (const std::string& property : forms) {
                SCOPED_TRACE(::testing::Message() << "trace " << trace << " " << property);
                const std::string verdict = verify(checker, property);
                EXPECT_EQ(verdict, property.rfind("E[]", 0) == 0 ? "T" : "F");
                RecordingJob* found = lastJob();
                ASSERT_EQ(found->traceCalls, 1);
                // The loop runs through every value of v.
                EXPECT_EQ(found->cycle->getLength(), 15);
                GlobalState* start = checker->getInitial();
                EXPECT_TRUE(checker->isWitness(start, found->tail, found->cycle, found));
                // The loop leaves P0.L0 and passes v == 2.
                for (const char* other : {"E[] P0.L0", "E[] (P1.L0 and v < 2)"}) {
                    RecordingJob* unproved = job(checker, other);
                    EXPECT_FALSE(checker->isWitness(start, found->tail, found->cycle, unproved))
                        << other;
                }
                start->release();
            }
        }
        systems.clear();
    }
}

} // namespace
