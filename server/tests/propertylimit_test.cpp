// The normal-form limit as a property error of "modelCheck": counted on
// what each kind of property searches, answered like a type error, and the
// model checker with its explored state space kept.
#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/verification.h"
#include "server/verifierguard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PropertyLimit : public ServerFixture
{ };

// Sixteen factors (x < k || x > k + 1): a product of 2^16 = 65,536
// conjunctions. Its negation is a disjunction of 16 conjunctions. The
// factors hold together for x < 1 and x > 17.
std::string product()
{
    std::string text;
    for (int k = 1; k <= 16; ++k)
        text += (k > 1 ? " && " : "") + std::string("(x < ") + std::to_string(k) + " || x > " +
            std::to_string(k + 1) + ")";
    return text;
}

// One conjunction more: 65,537.
std::string productAndOne()
{
    return "(" + product() + ") || x > 30";
}

struct Case
{
    const char* name;
    std::string property;
    const char* reply; // null: refused as too complex
};

} // namespace

TEST_F(PropertyLimit, CountsWhatTheSearchExpandsAndKeepsTheChecker)
{
    const std::string tooComplex = "Property is too complex";
    const Case cases[] = {
        // E<> and E[] search the condition itself.
        {"ReachAtTheLimit", "E<> " + product(), "ok\nT\n-1 0 \n"},
        {"ReachBeyond", "E<> " + productAndOne(), nullptr},
        // x < 1 cannot last: time passes in A up to x <= 5, and the way on
        // opens at x >= 2.
        {"AlwaysAtTheLimit", "E[] " + product(), "ok\nF\n-1 0 \n"},
        {"AlwaysBeyond", "E[] " + productAndOne(), nullptr},
        // A[] and A<> search the negation: small for the product, the
        // product again for its negation.
        {"InvariantOfTheProduct", "A[] " + product(), "ok\nF\n-1 0 \n"},
        {"InvariantOfTheNegation", "A[] !(" + product() + ")", "ok\nF\n-1 0 \n"},
        {"InvariantOfTheNegationBeyond", "A[] !(" + productAndOne() + ")", nullptr},
        {"EventuallyOfTheNegation", "A<> !(" + product() + ")", "ok\nT\n-1 0 \n"},
        {"EventuallyOfTheNegationBeyond", "A<> !(" + productAndOne() + ")", nullptr},
        // p --> q searches for p, and for not q from there. Every run leaves
        // A by x <= 5 for B, where x starts at 0 again.
        {"LeadsFromTheProduct", "(" + product() + ") --> Proc.B", "ok\nT\n-1 0 \n"},
        {"LeadsFromBeyond", "(" + productAndOne() + ") --> Proc.B", nullptr},
        {"LeadsToTheProduct", "Proc.A --> " + product(), "ok\nT\n-1 0 \n"},
        {"LeadsToTheNegationBeyond", "Proc.A --> !(" + productAndOne() + ")", nullptr},
    };
    serverState.searchOptions.reuse = true;
    accept(modelS());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A kept search that the next request continues.
        HandlerRun first = runHandler(&guarded<&processModelCheck>, "E<> Proc.B\n.\n");
        ASSERT_EQ(first.output, "ok\nT\n-1 0 \n");
        const ModelChecker* checker = serverState.checker.get();
        ASSERT_NE(checker, nullptr);

        HandlerRun run = runHandler(&guarded<&processModelCheck>, c.property + "\n.\n");
        if (c.reply == nullptr) {
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.error, tooComplex);
            EXPECT_EQ(serverState.checker.get(), checker);
            HandlerRun again = runHandler(&guarded<&processModelCheck>, "E<> Proc.B\n.\n");
            EXPECT_EQ(again.output, "ok\nT\n-1 0 \n");
            EXPECT_EQ(serverState.checker.get(), checker);
            EXPECT_TRUE(serverState.checker->isReused()) << "the explored state space was dropped";
        } else {
            EXPECT_EQ(run.error, "");
            EXPECT_EQ(run.output, c.reply);
        }
    }
}
