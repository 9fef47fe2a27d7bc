// The first pass tests the deadlock atom once per state it explores, not on
// every new record: on Fischer's protocol many records are replaced by a
// larger zone before their turn, and the count of tests would exceed the
// count of explored states.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/transitions/Transition.h"

namespace {

long explored = 0;

// The default transition stage, counting the states it is given: each
// state the search takes from its list.
class CountingTransitions : public pipeline::Filter<GlobalState, Transition>
{
public:
    using Inner = pipeline::Filter<GlobalState, Transition>;
    CountingTransitions()
        : inner(dynamic_cast<Inner*>(FilterConfiguration().createObject(NEW_TRANSITION_FILTER)))
    { }
    void setSink(pipeline::Sink<Transition>* sink) override { inner->setSink(sink); }
    void setProperty(const int* key, const void* value) override { inner->setProperty(key, value); }
    void prepare() override { inner->prepare(); }
    void unprepare() override { inner->unprepare(); }
    bool tryPut(GlobalState* state) override
    {
        ++explored;
        return inner->tryPut(state);
    }

private:
    std::unique_ptr<Inner> inner;
};

pipeline::Connectable* createCountingTransitions()
{
    return new CountingTransitions();
}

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
            checker->getConfiguration().addMapping(NEW_TRANSITION_FILTER,
                                                   &createCountingTransitions);
            explored = 0;
            EXPECT_EQ(verify(checker, property), std::string(property)[0] == 'A' ? "T" : "F");
            const ModelChecker::FirstPass pass = checker->getFirstPass();
            // The pass decides: no search ran after it.
            ASSERT_TRUE(pass.ran);
            ASSERT_FALSE(pass.found);
            EXPECT_GT(explored, processes);
            EXPECT_EQ(pass.deadlockTests, static_cast<size_t>(explored));
            systems.clear();
        }
    }
}
