// The model checker's count of its search's bytes covers the liveness
// search, whose lists are emptied when it ends, and only for its own job.

#include <gtest/gtest.h>

#include <string>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/search/tests/oracleModels.h"

namespace {

class LivenessBytesTest : public CheckerFixture
{ };

TEST_F(LivenessBytesTest, LivenessSearchCountsItsPassedListAndStacksForItsJobOnly)
{
    VerificationOptions options;
    options.reduction = REDUCTION_NONE;
    ModelChecker* c = checker(fixture::modelDocument(models::fischer(2, false, 2)), options);
    ASSERT_NE(c, nullptr);
    const std::string mutex = "A[] not (P1.cs1 && P2.cs2)";
    ASSERT_EQ(verify(c, mutex), "T");
    const size_t reachability = c->getSearchBytes();
    EXPECT_GT(reachability, 0u);

    // The passed list of the liveness search holds two stores of 65,536
    // buckets of one word; its depth-first stack an index of 4096 pointers.
    // Leads-to also keeps its reachability list, which holds as much.
    const size_t livenessTables = 2 * 65536 * 4 + 4096 * sizeof(void*);
    const struct
    {
        const char* property;
        size_t atLeast;
    } cases[] = {
        {"E[] not P1.cs1", livenessTables},
        {"A<> P1.cs1", livenessTables},
        {"P1.req1 --> P1.cs1", 2 * livenessTables},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.property);
        const std::string verdict = verify(c, k.property);
        ASSERT_TRUE(verdict == "T" || verdict == "F") << verdict;
        EXPECT_GE(c->getSearchBytes(), k.atLeast);
    }

    // A reachability job after them counts its own search alone.
    ASSERT_EQ(verify(c, mutex), "T");
    EXPECT_EQ(c->getSearchBytes(), reachability);
}

} // namespace
