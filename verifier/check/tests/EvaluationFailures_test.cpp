// Properties whose atoms cannot be evaluated in some reachable states: every
// kind answers as if such an atom were false in those states (a clock-free
// part of a property is one atom), and a constant clock bound beyond the
// range zones take is refused before any search, for every kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"

namespace {

// A (i = 0, x <= 2) --x >= 1, i = -1, x = 0--> B (x <= 3) --x >= 1, i = 1--> C
// (no invariant, no edge). a[i] == 0 holds in A and C and cannot be
// evaluated in B (index -1); a[i] != 0 holds nowhere. Time passes for ever
// in C only; every run reaches C.
std::string failingInB()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 2"}, {"B", "x <= 3"}, {"C", ""}};
    p.edges = {{"A", "B", "x >= 1", "", "i = -1, x = 0"}, {"B", "C", "x >= 1", "", "i = 1"}};
    return xmlModel("clock x; int[-1,1] i = 0; int a[2];", {p}, "system P;");
}

const char* const OUT_OF_RANGE = "Clock bound out of range";

struct Row
{
    const char* property;
    const char* verdict; // or the refusal's message
};

const Row rows[] = {
    // Reachability: E<> and its dual.
    {"E<> a[i] == 0", "T"},                // A
    {"E<> P.B && a[i] == 0", "F"},         // one atom, false in B
    {"E<> a[i] != 0", "F"},                // nowhere
    {"A[] a[i] == 0", "F"},                // B
    {"A[] a[i] == 0 || a[i] != 0", "F"},   // one atom, false in B
    {"A[] (x > 5 || a[i] == 0)", "F"},     // B has x <= 3
    {"A[] (x <= 3 || a[i] == 0)", "T"},    // B has x <= 3
    {"E<> x > i * 300000000", "T"},        // A: i is 0
    {"E<> P.C && x > i * 300000000", "F"}, // C: the bound is beyond range
    // Liveness: E[] and its dual.
    {"E[] a[i] == 0", "F"},             // A must be left for B
    {"E[] (P.A || a[i] != 0)", "F"},    // the same
    {"E[] (x <= 3 || a[i] == 0)", "T"}, // A, B within x <= 3, C for ever
    {"A<> a[i] != 0", "F"},             // nowhere
    {"A<> P.C", "T"},
    {"A<> (x > 5 && a[i] == 0)", "T"}, // C for ever, past x = 5
    {"A<> (x > 5 && a[i] != 0)", "F"},
    // Leads-to.
    {"P.A --> a[i] != 0", "F"},
    {"P.A --> P.C", "T"},
    {"P.B --> a[i] == 0", "T"}, // from B, C comes
    {"a[i] == 0 --> P.B", "F"}, // from C, B never comes
    {"a[i] != 0 --> P.A", "T"}, // no state satisfies the left side
    // Constant bounds: the largest one a zone takes, and beyond it.
    {"E<> x > 268435455", "T"},
    {"A[] x <= 268435455", "F"},
    {"E<> x > -268435455", "T"},
    {"E<> x > 268435456", OUT_OF_RANGE},
    {"E<> x < -268435456", OUT_OF_RANGE},
    {"E<> x > 300000000", OUT_OF_RANGE},
    {"E<> P.A || x == 300000000", OUT_OF_RANGE},
    {"A[] x <= 300000000", OUT_OF_RANGE},
    {"E[] x <= 300000000", OUT_OF_RANGE},
    {"A<> x > 300000000", OUT_OF_RANGE},
    {"P.A --> x > 300000000", OUT_OF_RANGE},
    {"x > 300000000 --> P.A", OUT_OF_RANGE},
    {"E<> x - 0 > 300000000", OUT_OF_RANGE},
};

class EvaluationFailures : public CheckerFixture
{ };

TEST_F(EvaluationFailures, EveryKindCountsFailingAtomsFalse)
{
    struct Setting
    {
        int order;
        bool reuse;
        int trace;
    };
    const Setting settings[] = {{0, true, 0}, {1, false, 1}, {2, true, 1}, {0, false, 2}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE("order " + std::to_string(setting.order) + " reuse " +
                     std::to_string(setting.reuse) + " trace " + std::to_string(setting.trace));
        VerificationOptions options;
        options.order = setting.order;
        options.reuse = setting.reuse;
        options.trace = setting.trace;
        ModelChecker* checker = this->checker(failingInB(), options);
        ASSERT_NE(checker, nullptr);
        // Twice through one checker: a refusal leaves nothing behind that
        // changes a later answer.
        for (int pass = 0; pass < 2; ++pass)
            for (const Row& row : rows) {
                SCOPED_TRACE(row.property);
                EXPECT_EQ(verify(checker, row.property), row.verdict);
            }
    }
}

} // namespace
