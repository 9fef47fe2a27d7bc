// E[], A<> and --> searches that end in an exception at any evaluation of
// an update: every state they held goes back to the pool, wherever in the
// liveness or leads-to search the exception arises (successor filters,
// deadlock detector, the loop test stepping back, the reachability search
// of a leads-to check), and the checker answers the next request.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/livenessModels.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/System.h"

namespace {

// A post-assignment that throws at its n-th evaluation (0: never), on a
// state block or on the recorder of a backward step alike.
class FailAt : public Expression
{
public:
    enum Kind { Runtime, Memory };
    FailAt(long& evaluations, long at, Kind kind) : evaluations(evaluations), at(at), kind(kind)
    { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        if (++evaluations == at) {
            if (kind == Memory)
                throw std::bad_alloc();
            throw RuntimeError("injected failure");
        }
        return 0;
    }

private:
    long& evaluations;
    const long at;
    const Kind kind;
};

struct Case
{
    const char* model;
    std::string (*document)();
    const char* property;
    const char* verdict; // once nothing is injected
};

const Case cases[] = {
    {"M", hand::modelM, "E[] x <= 10", "F"},
    {"M", hand::modelM, "P.A --> x > 10", "T"},
    {"MI", hand::modelMI, "A<> x > 10", "F"},
    {"S", hand::modelS, "A<> P.B", "T"},
    {"Z", hand::modelZ, "E[] P.A", "T"},
    {"Z", hand::modelZ, "true --> x < 2", "F"},
    {"MD", hand::modelMD, "P.A --> x > 10", "F"},
    {"K", hand::modelK, "E[] !P.D", "T"},
    {"Fischer", hand::modelFischer, "P1.req --> P1.cs", "F"},
    {"Fischer", hand::modelFischer, "E[] !P1.cs", "T"},
};

class LivenessFailures : public CheckerFixture
{ };

// Blocks of the system not in its pool: the states someone holds.
size_t held(System& system)
{
    return system.stateBlocks - system.statePool.size();
}

TEST_F(LivenessFailures, EveryStateComesBackWhereverAnUpdateThrows)
{
    for (const Case& c : cases) {
        for (int representation : {0, 1}) {
            for (FailAt::Kind kind : {FailAt::Runtime, FailAt::Memory}) {
                VerificationOptions options;
                options.representation = representation;
                options.trace = 1;
                options.passedSize = 1 << 12;
                ModelChecker* checker = this->checker(c.document(), options);
                ASSERT_NE(checker, nullptr);
                base::Pointer<System> system = checker->getSystem();
                ASSERT_FALSE(system->postAssignment);
                long evaluations = 0;
                long at = 1;
                const size_t before = held(*system);
                // Each round throws one evaluation later, until the search
                // ends before it.
                for (;; ++at) {
                    SCOPED_TRACE(::testing::Message() << c.model << " " << c.property << " rep "
                                                      << representation << " kind " << kind
                                                      << " at " << at);
                    system->postAssignment = new FailAt(evaluations, at, kind);
                    evaluations = 0;
                    const std::string answer = verify(checker, c.property);
                    ASSERT_EQ(held(*system), before);
                    if (evaluations < at) {
                        EXPECT_EQ(answer, c.verdict);
                        break;
                    }
                    ASSERT_EQ(answer, kind == FailAt::Memory ? std::bad_alloc().what()
                                                             : "injected failure");
                }
                // The failures reached more than the first step.
                EXPECT_GT(at, 2) << c.model << " " << c.property;
                system = nullptr;
                systems.clear();
            }
        }
    }
}

} // namespace
