// The property query on normal forms of products: what the sink is given
// is what evaluating every conjunction on its own gives, while an atom that
// conjunctions share is evaluated once per state.
#include "dbm/dbm.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/tests/transitionRecording.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using fixture::SystemFixture;
using Rel = fixture::ClockConstraint::Relation;
using testing_support::RecordingStateSink;

// A clock-free atom with a fixed answer (or an evaluation failure) that
// counts how often it is evaluated.
class CountedValue : public Expression
{
public:
    enum Answer { False, True, Fails };
    CountedValue(Answer answer, int& evaluations) : answer(answer), evaluations(evaluations) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        ++evaluations;
        if (answer == Fails)
            throw CannotEvaluateExpression("Division by zero");
        return answer == True ? 1 : 0;
    }

private:
    Answer answer;
    int& evaluations;
};

base::Pointer<TCTLExpression> counted(CountedValue::Answer answer, int& evaluations)
{
    return new TCTLExpressionAdaptor(new CountedValue(answer, evaluations));
}

NetworkSpec twoClocks()
{
    NetworkSpec n;
    n.clock("x");
    n.clock("y");
    n.process("P").location("a");
    return n;
}

// The zone y <= x <= high, x - y <= skew.
GlobalState* startState(const SystemFixture& f, int skew, int high)
{
    GlobalState* s = f.state({0});
    UnpackedRegion* zone = s->getZone();
    dbm_init(zone->getMatrix(), zone->getDimension());
    const constraint_t window[] = {{1, 0, dbm_bound2raw(high, false)},
                                   {2, 1, dbm_bound2raw(0, false)},
                                   {1, 2, dbm_bound2raw(skew, false)}};
    EXPECT_TRUE(s->tighten(window, 3));
    return s;
}

using Zone = std::vector<int32_t>;

Zone zoneOf(const GlobalState* s)
{
    const UnpackedRegion* z = s->getZone();
    return Zone(z->getMatrix(), z->getMatrix() + z->getDimension() * z->getDimension());
}

// What the sink must see: each conjunction of the normal form evaluated on
// its own copy of the state, atom by atom in order; those that hold give
// their zone.
std::vector<Zone> eachConjunctionAlone(const NormalForm& form, const GlobalState* state)
{
    std::vector<Zone> zones;
    for (const auto& conjunction : form) {
        GlobalState* copy = state->copy();
        bool all = true;
        for (const auto& atom : conjunction) {
            try {
                all = atom->evaluate(copy);
            } catch (const CannotEvaluateExpression&) {
                all = false;
            }
            if (!all)
                break;
        }
        if (all)
            zones.push_back(zoneOf(copy));
        copy->release();
    }
    return zones;
}

class RandomCondition
{
public:
    RandomCondition(unsigned seed, int& evaluations) : random(seed), evaluations(evaluations) { }

    // Atoms made before come back now and then, so that conjunctions also
    // share atoms that no product put in front of them, e.g. (a || (a && b)).
    base::Pointer<TCTLExpression> tree(int depth)
    {
        const int choice = depth == 0 ? pick(0, 3) : pick(0, 6);
        if (choice <= 1 || (choice == 3 && depth == 0))
            return atom(clockAtom());
        if (choice == 2)
            return atom(counted(static_cast<CountedValue::Answer>(pick(0, 2)), evaluations));
        if (choice <= 4)
            return conjunction(tree(depth - 1), tree(depth - 1));
        return new OrExpr(tree(depth - 1), tree(depth - 1));
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

private:
    base::Pointer<TCTLExpression> atom(base::Pointer<TCTLExpression> fresh)
    {
        if (!made.empty() && pick(0, 2) == 0)
            return made[pick(0, static_cast<int>(made.size()) - 1)];
        made.push_back(fresh);
        return fresh;
    }

    base::Pointer<TCTLExpression> clockAtom()
    {
        static const Rel relations[] = {Rel::Less, Rel::LessEqual, Rel::Equal, Rel::GreaterEqual,
                                        Rel::Greater};
        const int first = pick(0, 1);
        const int second = pick(0, 2) == 0 ? 1 - first : NO_CLOCK;
        return fixture::clockCondition({{first, second, relations[pick(0, 4)], pick(-2, 5)}});
    }

    std::mt19937 random;
    int& evaluations;
    std::vector<base::Pointer<TCTLExpression>> made;
};

TEST(QuerySharing, HandsOnWhatEachConjunctionAloneGives)
{
    SystemFixture f(twoClocks());
    int evaluations = 0;
    int checked = 0, delivered = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomCondition generate(seed, evaluations);
        base::Pointer<TCTLExpression> property = generate.tree(4);
        QueryFilter query;
        RecordingStateSink sink;
        std::vector<Zone> seen;
        sink.hook = [&](GlobalState* s) { seen.push_back(zoneOf(s)); };
        query.setSink(&sink);
        pipeline::EXPRESSION_KEY.send(query, property.get());
        query.prepare();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
            GlobalState* s = startState(f, generate.pick(0, 3), generate.pick(1, 5));
            const std::vector<Zone> expected = eachConjunctionAlone(query.getNormalForm(), s);
            seen.clear();
            EXPECT_TRUE(query.tryPut(OwnedState(s)));
            EXPECT_EQ(seen, expected);
            ++checked;
            delivered += expected.empty() ? 0 : 1;
        }
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(delivered, checked / 5);
    EXPECT_LT(delivered, checked - checked / 5);
}

// (a1 || b1) && (a2 || b2) && ... && (a12 || b12) over clock-free atoms:
// 4096 conjunctions, and the atoms of a factor are reached once per path of
// holding atoms through the factors before it.
TEST(QuerySharing, SharedAtomsEvaluatedOncePerState)
{
    using A = CountedValue::Answer;
    constexpr int FACTORS = 12;
    struct Case
    {
        const char* name;
        // Factor index -> answers of its two atoms; every other factor has
        // two holding atoms.
        std::vector<std::pair<int, std::pair<A, A>>> changed;
    };
    const Case cases[] = {
        {"AllHold", {}},
        {"FirstLeftFails", {{0, {A::False, A::True}}}},
        {"LastFactorFails", {{FACTORS - 1, {A::False, A::False}}}},
        {"MiddleCannotBeEvaluated", {{5, {A::Fails, A::True}}, {8, {A::True, A::False}}}},
        {"SecondFails", {{1, {A::False, A::False}}}},
    };
    SystemFixture f(twoClocks());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<A, A>> answers(FACTORS, {A::True, A::True});
        for (const auto& [factor, pair] : c.changed)
            answers[factor] = pair;
        int evaluations = 0;
        base::Pointer<TCTLExpression> property;
        for (const auto& [left, right] : answers) {
            base::Pointer<TCTLExpression> factor =
                new OrExpr(counted(left, evaluations), counted(right, evaluations));
            property = property ? conjunction(property, factor) : factor;
        }
        QueryFilter query;
        RecordingStateSink sink;
        query.setSink(&sink);
        pipeline::EXPRESSION_KEY.send(query, property.get());
        query.prepare();
        ASSERT_EQ(query.getNormalForm().size(), size_t{1} << FACTORS);

        // Paths of holding atoms through the first d factors: both atoms of
        // factor d are evaluated once at the end of each.
        long paths = 1, expectedEvaluations = 0;
        for (const auto& [left, right] : answers) {
            expectedEvaluations += 2 * paths;
            paths *= (left == A::True ? 1 : 0) + (right == A::True ? 1 : 0);
        }
        EXPECT_TRUE(query.tryPut(OwnedState(startState(f, 2, 3))));
        EXPECT_EQ(static_cast<long>(sink.states.size()), paths);
        EXPECT_EQ(evaluations, expectedEvaluations);
    }
}

} // namespace
