// Each model reads its own declared constants, whichever models were
// loaded and checked before it and however their checkers take turns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"

namespace {

// P1 waits in A, whose invariant is x <= K, and may leave to B from
// x >= 5; Q1 in C is bounded by its parameter, bound to K as well. So B is
// reachable exactly when K >= 5, and A holds values of x up to K.
std::string model(int k)
{
    XmlTemplate p{"P", {{"A", "x <= K"}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}, "", ""};
    XmlTemplate q{"Q", {{"C", "y <= bound"}}, {}, "", "const int bound"};
    return xmlModel("const int K = " + std::to_string(k) + "; clock x, y;", {p, q},
                    "system P1, Q1;", "P1 = P(); Q1 = Q(K);");
}

struct Row
{
    const char* property;
    const char* withK3; // the verdict where K = 3, worked out from the model
    const char* withK7;
};

const std::vector<Row> rows = {
    {"E<> P1.B", "F", "T"},           {"E<> P1.A && x > 6", "F", "T"},
    {"E<> P1.A && x == K", "T", "T"}, {"E<> P1.A && x > 3", "F", "T"},
    {"E<> y > 3", "F", "T"},          {"A[] y <= K", "T", "T"},
    {"A[] y <= 3", "T", "F"},
};

class DeclaredConstantModels : public CheckerFixture
{ };

} // namespace

// Two checkers made one after the other and asked in turns: each
// activation builds its model anew, and its constants are its own.
TEST_F(DeclaredConstantModels, CheckersTakingTurnsReadTheirOwnConstants)
{
    VerificationOptions options;
    ModelChecker* three = checker(model(3), options);
    ModelChecker* seven = checker(model(7), options);
    ASSERT_TRUE(three && seven);
    for (int round = 0; round < 2; ++round)
        for (const Row& row : rows) {
            SCOPED_TRACE(row.property);
            EXPECT_EQ(verify(seven, row.property), row.withK7);
            EXPECT_EQ(verify(three, row.property), row.withK3);
        }
}

// Models loaded one after the other, each checker dropped before the next
// model comes, in both orders.
TEST_F(DeclaredConstantModels, ModelsLoadedInSequenceReadTheirOwnConstants)
{
    VerificationOptions options;
    for (const int k : {7, 3, 7, 3, 3}) {
        systems.clear();
        ModelChecker* checker = this->checker(model(k), options);
        ASSERT_TRUE(checker);
        for (const Row& row : rows)
            EXPECT_EQ(verify(checker, row.property), k == 3 ? row.withK3 : row.withK7)
                << "K = " << k << ": " << row.property;
    }
}
