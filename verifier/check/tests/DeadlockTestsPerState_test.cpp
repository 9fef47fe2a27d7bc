// The first pass tests the deadlock atom once per state it explores, not on
// every new record: on Fischer's protocol many records are replaced by a
// larger zone before their turn, and the count of tests would exceed the
// count of explored states.

#include <gtest/gtest.h>

#include <string>

#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/countingStage.h"
#include "verifier/search/tests/oracleModels.h"

namespace {

class DeadlockTestsPerState : public CheckerFixture
{ };

} // namespace

TEST_F(DeadlockTestsPerState, TheFirstPassTestsEachExploredStateOnce)
{
    for (int processes = 2; processes <= 4; ++processes) {
        for (const char* property : {"A[] not deadlock", "E<> deadlock"}) {
            SCOPED_TRACE(::testing::Message() << "Fischer " << processes << " " << property);
            VerificationOptions options;
            options.reduction = 0;
            ModelChecker* checker =
                this->checker(fixture::modelDocument(models::fischer(processes, false)), options);
            ASSERT_NE(checker, nullptr);
            countSearches(checker);
            EXPECT_EQ(verify(checker, property), std::string(property)[0] == 'A' ? "T" : "F");
            const ModelChecker::FirstPass pass = checker->getFirstPass();
            // The pass decides: no search ran after it.
            ASSERT_TRUE(pass.ran);
            ASSERT_FALSE(pass.found);
            EXPECT_GT(stageCounts.explored, processes);
            EXPECT_EQ(pass.deadlockTests, static_cast<size_t>(stageCounts.explored));
            systems.clear();
        }
    }
}
