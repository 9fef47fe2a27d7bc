// E[], A<>, --> and deadlock searches that end in an exception at any evaluation of
// an update or an invariant: every state they held goes back to the pool, wherever in the
// liveness or leads-to search the exception arises (successor filters,
// deadlock detector, the loop test stepping back, the reachability search
// of a leads-to check), and the checker answers the next request.

#include <gtest/gtest.h>

#include <list>
#include <new>
#include <ostream>
#include <string>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/livenessModels.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/System.h"

namespace {

// The n-th evaluation (0: never) of an injected update or invariant
// throws, on a state block or on the recorder of a backward step alike:
// memory runs out once, a limit of the verifier (as code that does not
// terminate) is met again by every later evaluation, so that a search that
// hands over after it meets it too.
struct Injection
{
    enum Kind { Runtime, Memory, RuntimeOnce } kind = Runtime;
    long at = 0;
    long evaluations = 0;

    void count()
    {
        ++evaluations;
        if (kind != Runtime && evaluations == at) {
            if (kind == Memory)
                throw std::bad_alloc();
            throw RuntimeError("injected failure");
        }
        if (kind == Runtime && at > 0 && evaluations >= at)
            throw RuntimeError("injected failure");
    }
};

// A post-assignment that only counts.
class FailingUpdate : public Expression
{
public:
    explicit FailingUpdate(Injection& injection) : injection(injection) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        injection.count();
        return 0;
    }

private:
    Injection& injection;
};

// A location's invariant that counts before each evaluation.
class FailingInvariant : public TCTLExpression
{
public:
    FailingInvariant(Injection& injection, const base::Pointer<TCTLExpression>& invariant)
        : injection(injection), invariant(invariant)
    { }
    void accept(TCTLVisitor& visitor) override { invariant->accept(visitor); }
    bool atomic() const override { return invariant->atomic(); }
    void print(std::ostream& out) const override { invariant->print(out); }
    base::Pointer<TCTLExpression> negate() override { return invariant->negate(); }
    bool evaluate(PublicState* state) const override
    {
        injection.count();
        return invariant->evaluate(state);
    }
    void evaluateMulti(OwnedStateList& states) const override
    {
        injection.count();
        invariant->evaluateMulti(states);
    }
    void normalise(NormalForm& normalForm) override { invariant->normalise(normalForm); }
    bool isTrivial() const override { return invariant->isTrivial(); }
    bool isConvex() const override { return invariant->isConvex(); }
    uint64_t normalFormSize() const override { return invariant->normalFormSize(); }
    void appendNormalForm(NormalForm& normalForm) override
    {
        invariant->appendNormalForm(normalForm);
    }

private:
    Injection& injection;
    base::Pointer<TCTLExpression> invariant;
};

// Puts the injection into the system: as its post-assignment (which has
// none) or around every invariant. False when there is no invariant.
bool inject(System& system, Injection& injection, bool invariants)
{
    if (!invariants) {
        system.postAssignment = new FailingUpdate(injection);
        return true;
    }
    bool some = false;
    for (int k = 0; k < system.locations.size(); ++k) {
        ControlState* location = system.locations.get(static_cast<unsigned>(k));
        if (location->invariant) {
            location->invariant = new FailingInvariant(injection, location->invariant);
            some = true;
        }
    }
    return some;
}

struct Case
{
    const char* model;
    std::string (*document)();
    const char* property;
    const char* verdict; // once nothing is injected
    bool checked;        // also run by the checked build with sanitizers
};

const Case cases[] = {
    {"M", hand::modelM, "E[] x <= 10", "F", true},
    {"M", hand::modelM, "P.A --> x > 10", "T", false},
    {"MI", hand::modelMI, "A<> x > 10", "F", true},
    {"S", hand::modelS, "A<> P.B", "T", false},
    {"Z", hand::modelZ, "E[] P.A", "T", true},
    {"Z", hand::modelZ, "true --> x < 2", "F", false},
    {"MD", hand::modelMD, "P.A --> x > 10", "F", true},
    {"K", hand::modelK, "E[] !P.D", "T", false},
    {"Fischer", hand::modelFischer, "P1.req --> P1.cs", "F", false},
    {"Fischer", hand::modelFischer, "E[] !P1.cs", "T", false},
    // Deadlock searches: the first pass finds nothing, resp. hands over.
    {"Fischer", hand::modelFischer, "A[] not deadlock", "T", false},
    {"K", hand::modelK, "E<> deadlock", "T", true},
};

class LivenessFailures : public CheckerFixture
{ };

#ifdef NDEBUG
constexpr bool exhaustive = true;
#else
constexpr bool exhaustive = false;
#endif

// Blocks of the system not in its pool: the states someone holds.
size_t held(System& system)
{
    return system.stateBlocks - system.statePool.size();
}

TEST_F(LivenessFailures, EveryStateComesBackWhereverAnUpdateOrAnInvariantThrows)
{
    for (const Case& c : cases) {
        if (!exhaustive && !c.checked)
            continue;
        for (bool invariants : {false, true}) {
            for (int representation : {0, 1}) {
                for (Injection::Kind kind : {Injection::Runtime, Injection::Memory}) {
                    // The checked build with sanitizers takes one pair of
                    // representation and failure for each site.
                    const bool taken = invariants
                        ? representation == 1 && kind == Injection::Runtime
                        : representation == 0 && kind == Injection::Memory;
                    if (!exhaustive && !taken)
                        continue;
                    VerificationOptions options;
                    options.representation = representation;
                    options.trace = 1;
                    options.passedSize = 1 << 12;
                    ModelChecker* checker = this->checker(c.document(), options);
                    ASSERT_NE(checker, nullptr);
                    base::Pointer<System> system = checker->getSystem();
                    ASSERT_FALSE(system->postAssignment);
                    Injection injection;
                    injection.kind = kind;
                    if (!inject(*system, injection, invariants)) {
                        system = nullptr;
                        systems.clear();
                        continue;
                    }
                    const size_t before = held(*system);
                    // Each round throws one evaluation later, until the
                    // search ends before it.
                    for (injection.at = 1;; ++injection.at) {
                        SCOPED_TRACE(::testing::Message()
                                     << c.model << " " << c.property << " invariants " << invariants
                                     << " rep " << representation << " kind " << kind << " at "
                                     << injection.at);
                        injection.evaluations = 0;
                        const std::string answer = verify(checker, c.property);
                        ASSERT_EQ(held(*system), before);
                        if (injection.evaluations < injection.at) {
                            EXPECT_EQ(answer, c.verdict);
                            break;
                        }
                        ASSERT_EQ(answer,
                                  kind == Injection::Memory ? std::bad_alloc().what()
                                                            : "injected failure");
                    }
                    // The failures reached more than the first step.
                    EXPECT_GT(injection.at, 2) << c.model << " " << c.property;
                    system = nullptr;
                    systems.clear();
                }
            }
        }
    }
}

// A limit that only the first pass meets does not answer: the property's
// own search runs and gives its verdict, and every state comes back.
TEST_F(LivenessFailures, ALimitMetOnlyByTheFirstPassLeavesTheAnswerToTheOwnSearch)
{
    const Case handedOver[] = {
        {"Fischer", hand::modelFischer, "A[] not deadlock", "T", true},
        {"Fischer", hand::modelFischer, "E[] !P1.cs", "T", true},
        // The loop runs for ever in no time.
        {"A", hand::modelA, "P.A --> x > 10", "F", true},
    };
    for (const Case& c : handedOver) {
        SCOPED_TRACE(c.property);
        VerificationOptions options;
        options.trace = 1;
        ModelChecker* checker = this->checker(c.document(), options);
        ASSERT_NE(checker, nullptr);
        base::Pointer<System> system = checker->getSystem();
        Injection injection;
        injection.kind = Injection::RuntimeOnce;
        injection.at = 1;
        ASSERT_TRUE(inject(*system, injection, false));
        const size_t before = held(*system);
        EXPECT_EQ(verify(checker, c.property), c.verdict);
        EXPECT_TRUE(checker->getFirstPass().ran);
        EXPECT_GT(injection.evaluations, 1);
        EXPECT_EQ(held(*system), before);
        system = nullptr;
        systems.clear();
    }
}

} // namespace
