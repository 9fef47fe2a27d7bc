/*
 * Checks trees of clock constraints, adaptors, conjunctions and disjunctions: normal form, printed
 * text, shape predicates, visiting order, negation and evaluation on a state. The structural tests
 * take their leaves from one set of atoms that maps a leaf's address to a name, so that normal
 * forms and visits can be compared as short texts. The evaluation tests put a zone into a state,
 * evaluate, read the zone back and release the state by hand. Evaluation can narrow that zone in
 * place, so the checks that read it back after a constraint start from a new state.
 */
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/tests/conditions_fixture.h"

#include "dbm/dbm.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace conditiontest;
using Condition_ = base::Pointer<TCTLExpression>;

// Either side may be null, which the print test makes use of.
Condition_ orOf(const Condition_& left, const Condition_& right)
{
    return Condition_(new OrExpr(left, right));
}

std::string printed(const TCTLExpression& condition)
{
    std::ostringstream out;
    condition.print(out);
    return out.str();
}

// Atoms named for the tables below.
struct Atoms
{
    // The four constraints differ in their bounds, but the tests tell them apart by address. Of
    // the adaptors, p holds and q does not.
    Condition_ a = clockConstraint(1, 0, 1, false);
    Condition_ b = clockConstraint(1, 0, 2, false);
    Condition_ c = clockConstraint(1, 0, 3, false);
    Condition_ d = clockConstraint(1, 0, 4, false);
    Condition_ p = adaptor(constant(1));
    Condition_ q = adaptor(constant(0));

    // Looks the node up by address, so a copied leaf shows as "?" even if it is equal to an atom.
    // The expected texts therefore also prove that normal forms refer to the original leaves.
    std::string nameOf(const TCTLExpression* atom) const
    {
        const std::map<const TCTLExpression*, std::string> names{{a.get(), "a"}, {b.get(), "b"},
                                                                 {c.get(), "c"}, {d.get(), "d"},
                                                                 {p.get(), "p"}, {q.get(), "q"}};
        const auto found = names.find(atom);
        return found == names.end() ? "?" : found->second;
    }
    // "[a, c] [b]" for a normal form.
    std::string text(const NormalForm& form) const
    {
        std::string out;
        for (const auto& conjunct : form) {
            out += out.empty() ? "[" : " [";
            for (size_t k = 0; k < conjunct.size(); ++k)
                out += (k ? ", " : "") + nameOf(conjunct[k].get());
            out += "]";
        }
        return out;
    }
};

// A conjunction of disjunctions expands to the cross product in which the left choice changes
// slowest: (a or b) and (c or d) gives a with c, a with d, then b with c, b with d. Within a
// conjunction the atoms keep their order from left to right.
TEST(ConditionTree, NormalForms)
{
    Atoms x;
    struct Case
    {
        const char* text;
        Condition_ condition;
        const char* form;
    } cases[] = {
        {"atom", x.a, "[a]"},
        {"adaptor", x.p, "[p]"},
        {"(a or b) and (c or d)", conjunction(orOf(x.a, x.b), orOf(x.c, x.d)),
         "[a, c] [a, d] [b, c] [b, d]"},
        {"(a and b) or c", orOf(conjunction(x.a, x.b), x.c), "[a, b] [c]"},
        {"a and (b and c)", conjunction(x.a, conjunction(x.b, x.c)), "[a, b, c]"},
        {"(a or b) and c", conjunction(orOf(x.a, x.b), x.c), "[a, c] [b, c]"},
        {"a and (p or (c and d))", conjunction(x.a, orOf(x.p, conjunction(x.c, x.d))),
         "[a, p] [a, c, d]"},
        {"((a or b) or c) and (d or p)", conjunction(orOf(orOf(x.a, x.b), x.c), orOf(x.d, x.p)),
         "[a, d] [a, p] [b, d] [b, p] [c, d] [c, p]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NormalForm form;
        c.condition->normalise(form);
        EXPECT_EQ(x.text(form), c.form);
        // The size is computed from the tree without expanding it and must agree with what was
        // really built.
        EXPECT_EQ(c.condition->normalFormSize(), form.size());
    }
}

// The cross product may combine only what the call itself produces. If it took in the [d] already
// present, d would turn up in the later conjunctions.
TEST(ConditionTree, NormaliseAppendsBehindExistingConjunctions)
{
    Atoms x;
    NormalForm form;
    x.d->normalise(form);
    conjunction(orOf(x.a, x.b), x.c)->normalise(form);
    x.a->normalise(form);
    EXPECT_EQ(x.text(form), "[d] [a, c] [b, c] [a]");
}

// k conjoined two-way disjunctions expand to 2^k conjunctions: refused above
// the limit before anything is built.
TEST(ConditionTree, NormalFormLimitIsRefusedAtTheBoundary)
{
    Atoms x;
    // Joins k two-way disjunctions by conjunctions, giving 2^k conjunctions of k atoms: 16 give
    // 65536 and 17 give 131072.
    const auto chain = [&](int k) {
        Condition_ condition = orOf(x.a, x.b);
        for (int n = 1; n < k; ++n)
            condition = conjunction(condition, orOf(x.c, x.d));
        return condition;
    };
    EXPECT_EQ(chain(16)->normalFormSize(), 65536u);
    EXPECT_EQ(chain(17)->normalFormSize(), 131072u);
    // 2^70 does not fit into 64 bits, so the size stays at the maximum instead of wrapping to a
    // small number that would pass the limit.
    EXPECT_EQ(chain(70)->normalFormSize(), UINT64_MAX);
    // The sum for a disjunction must stop at the maximum too; plain addition would wrap around to
    // UINT64_MAX - 1.
    EXPECT_EQ(orOf(chain(70), chain(70))->normalFormSize(), UINT64_MAX);

    NormalForm accepted;
    chain(16)->normalise(accepted);
    EXPECT_EQ(accepted.size(), 65536u);
    // One atom from each of the 16 disjunctions.
    EXPECT_EQ(accepted.back().size(), 16u);

    // 17 is the first power above the limit, 70 the case in which the size is saturated. The form
    // already holds [d], to show that a refusal leaves earlier content as it was.
    for (int k : {17, 70}) {
        NormalForm form;
        x.d->normalise(form);
        try {
            chain(k)->normalise(form);
            ADD_FAILURE() << k << " disjunctions were expanded";
        } catch (const RuntimeError& e) {
            EXPECT_STREQ(e.what(), "Property is too complex");
        }
        EXPECT_EQ(x.text(form), "[d]");
    }
    // A disjunction of two forms at the limit is above it.
    NormalForm form;
    // 65536 + 1 conjunctions. The left side alone would be accepted, so the check has to cover the
    // whole disjunction before the left side is appended; otherwise the form would not be empty
    // below.
    EXPECT_THROW(orOf(chain(16), x.a)->normalise(form), RuntimeError);
    EXPECT_TRUE(form.empty());
}

// Leaves print as nothing, so the expected texts consist of brackets and operators alone. A
// missing operand prints as (NULL) and does not stop the printing.
TEST(ConditionTree, PrintTexts)
{
    Atoms x;
    struct Case
    {
        Condition_ condition;
        const char* text;
    } cases[] = {
        {x.a, ""},
        {x.p, ""},
        {conjunction(x.a, x.p), "( and )"},
        {orOf(x.a, conjunction(x.b, x.c)), "( or ( and ))"},
        {orOf(Condition_(), x.a), "((NULL) or )"},
        {orOf(x.a, Condition_()), "( or (NULL))"},
        {conjunction(orOf(Condition_(), Condition_()), x.b), "(((NULL) or (NULL)) and )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(*c.condition), c.text);
}

// A tree is trivial if its leaves are all adaptors, which leave the zone alone. For a disjunction
// the order counts: p or a is convex, since p either settles it without a restriction or leaves a
// as the one constraint, but a or p is not. Being atomic is narrower than being trivial: p and q
// is trivial but not atomic.
TEST(ConditionTree, TrivialAndConvexByShape)
{
    Atoms x;
    struct Case
    {
        const char* text;
        Condition_ condition;
        bool trivial, convex, atomic;
    } cases[] = {
        {"clock", x.a, false, true, false},
        {"adaptor", x.p, true, true, true},
        {"p and q", conjunction(x.p, x.q), true, true, false},
        {"a and p", conjunction(x.a, x.p), false, true, false},
        {"a and b", conjunction(x.a, x.b), false, true, false},
        {"p or a", orOf(x.p, x.a), false, true, false},
        {"a or p", orOf(x.a, x.p), false, false, false},
        {"a or b", orOf(x.a, x.b), false, false, false},
        {"p or q", orOf(x.p, x.q), true, true, false},
        {"p or (a and b)", orOf(x.p, conjunction(x.a, x.b)), false, true, false},
        {"p or (q or a)", orOf(x.p, orOf(x.q, x.a)), false, true, false},
        {"(a or b) and p", conjunction(orOf(x.a, x.b), x.p), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.condition->isTrivial(), c.trivial);
        EXPECT_EQ(c.condition->isConvex(), c.convex);
        EXPECT_EQ(c.condition->atomic(), c.atomic);
    }
}

// Records the visits with the atoms' names.
class RecordingVisitor : public TCTLVisitor
{
public:
    explicit RecordingVisitor(const Atoms& atoms) : atoms(atoms) { }
    void visitClockExpr(ClockExpr* e) override { seen.push_back(atoms.nameOf(e)); }
    void visitTCTLExpressionAdaptor(TCTLExpressionAdaptor* e) override
    {
        seen.push_back(atoms.nameOf(e));
    }
    void visitAndExpr(AndExpr*) override { seen.push_back("and"); }
    void visitOrExpr(OrExpr*) override { seen.push_back("or"); }

    // A reference, so the atoms have to outlive the visitor.
    const Atoms& atoms;
    std::vector<std::string> seen;
};

// Operands are visited before their operator: (a and b) or c gives a, b, and, c, or. A visitor can
// therefore rely on having seen both sides when it reaches the operator.
TEST(ConditionTree, VisitingIsPostOrderLeftBeforeRight)
{
    Atoms x;
    struct Case
    {
        Condition_ condition;
        std::vector<std::string> visits;
    } cases[] = {
        {orOf(conjunction(x.a, x.b), x.c), {"a", "b", "and", "c", "or"}},
        {conjunction(x.p, orOf(x.c, x.d)), {"p", "c", "d", "or", "and"}},
        {x.q, {"q"}},
    };
    for (const Case& c : cases) {
        // The visits accumulate in the visitor, so each case needs its own.
        RecordingVisitor visitor(x);
        c.condition->accept(visitor);
        EXPECT_EQ(visitor.seen, c.visits);
    }
}

// Collects every condition node of a tree.
class NodeCollector : public TCTLVisitor
{
public:
    void visitClockExpr(ClockExpr* e) override
    {
        nodes.insert(e);
        clocks.push_back(e);
    }
    void visitTCTLExpressionAdaptor(TCTLExpressionAdaptor* e) override
    {
        nodes.insert(e);
        adaptors.push_back(e);
    }
    void visitAndExpr(AndExpr* e) override
    {
        nodes.insert(e);
        shape += "and ";
    }
    void visitOrExpr(OrExpr* e) override
    {
        nodes.insert(e);
        shape += "or ";
    }

    // Holds addresses, which lets the test check that two trees have no node in common.
    std::set<const TCTLExpression*> nodes;
    // Kept in visiting order, so that the same index means the same leaf in trees of equal shape.
    std::vector<ClockExpr*> clocks;
    std::vector<TCTLExpressionAdaptor*> adaptors;
    // The operators in post-order, each followed by a space: "or and " for (a or p) and b.
    std::string shape;
};

// Negation swaps the operators and negates the leaves: (a or p) and b becomes (not a and not p) or
// not b. Negating again restores the shape but not the nodes. All three trees stay referenced to
// the end, so an address cannot be reused by a later tree and blur the comparison.
TEST(ConditionTree, NegationBuildsNewTreesSharingOnlyLeafExpressions)
{
    Atoms x;
    const Condition_ original = conjunction(orOf(x.a, x.p), x.b);
    const Condition_ negated = original->negate();
    const Condition_ again = negated->negate();

    NodeCollector first, second, third;
    original->accept(first);
    negated->accept(second);
    again->accept(third);
    EXPECT_EQ(first.shape, "or and ");
    EXPECT_EQ(second.shape, "and or ");
    EXPECT_EQ(third.shape, "or and ");
    for (const TCTLExpression* node : second.nodes)
        EXPECT_EQ(first.nodes.count(node), 0u);
    for (const TCTLExpression* node : third.nodes) {
        EXPECT_EQ(first.nodes.count(node), 0u);
        EXPECT_EQ(second.nodes.count(node), 0u);
    }
    // The leaves' run-time expressions are shared: the clocks directly, the
    // bound below the products of -1.
    ASSERT_EQ(third.clocks.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const Constraint& before = first.clocks[k]->getConstraints().front();
        const Constraint& after = third.clocks[k]->getConstraints().front();
        // A single negation turns i - j into j - i; after two of them both clocks are back in
        // their places, as the very same objects.
        EXPECT_EQ(before.i.get(), after.i.get());
        EXPECT_EQ(before.j.get(), after.j.get());
        // Each negation puts another product around the bound, giving -1 * (-1 * bound), with the
        // earlier bound as the right factor each time.
        const auto* outer = dynamic_cast<const Product*>(after.bound.get());
        ASSERT_NE(outer, nullptr);
        const auto* inner = dynamic_cast<const Product*>(outer->getRight().get());
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getRight().get(), before.bound.get());
    }
    ASSERT_EQ(third.adaptors.size(), 1u);
    // An adaptor's expression gets one NotExpression per negation, so the original operand lies
    // two levels down.
    const auto* notNot =
        dynamic_cast<const NotExpression*>(third.adaptors[0]->getExpression().get());
    ASSERT_NE(notNot, nullptr);
    const auto* notOnce = dynamic_cast<const NotExpression*>(notNot->getOperand().get());
    ASSERT_NE(notOnce, nullptr);
    EXPECT_EQ(notOnce->getOperand().get(),
              dynamic_cast<const TCTLExpressionAdaptor*>(x.p.get())->getExpression().get());
}

class ConditionEvaluation : public testing::Test
{
protected:
    // Clocks t(0), x, y; one integer.
    StateWorld world{3, 1};

    // 0 <= x <= 10, y free.
    Matrix wideZone() const
    {
        Matrix zone(9);
        dbm_init(zone.data(), 3);
        // Entry (1, 0) bounds x - t(0) from above, which makes this x <= 10.
        dbm_constrain1(zone.data(), 3, 1, 0, dbm_bound2raw(10, false));
        return zone;
    }
    // Cannot be evaluated where v0 is 0; holds elsewhere.
    Condition_ failing() const { return adaptor(base::Pointer<Expression>(new FailingWhen(0, 1))); }
};

// Any value but zero counts as true, negative ones and the smallest integer included, and the
// negation must be the exact opposite.
TEST_F(ConditionEvaluation, AdaptorHoldsWhereTheValueIsNotZero)
{
    struct Case
    {
        int32_t value;
        bool holds;
    } cases[] = {{0, false}, {1, true}, {-1, true}, {INT32_MIN, true}, {7, true}};
    for (const Case& c : cases) {
        const Condition_ condition = adaptor(constant(c.value));
        const Condition_ negation = condition->negate();
        GlobalState* state = world.state(wideZone());
        EXPECT_EQ(condition->evaluate(state), c.holds) << c.value;
        EXPECT_EQ(negation->evaluate(state), !c.holds) << c.value;
        // Neither evaluation may touch the zone, which is also why both can share one state.
        EXPECT_EQ(zoneOf(state), wideZone());
        state->release();
    }
}

TEST_F(ConditionEvaluation, ConjunctionEvaluatesRightOnlyWhereLeftHeld)
{
    // The raw pointer is kept to read the count; the object belongs to the expression pointer
    // inside the adaptor, so it may be used as long as counted exists.
    auto* counter = new CountingConstant(1);
    const Condition_ counted = adaptor(base::Pointer<Expression>(counter));
    GlobalState* state = world.state(wideZone());

    // x > 11 fails on the zone: the failing right side is never reached.
    EXPECT_FALSE(conjunction(clockConstraint(0, 1, -11, true), failing())->evaluate(state));
    EXPECT_FALSE(conjunction(adaptor(constant(0)), counted)->evaluate(state));
    // The constant 0 on the left ended the evaluation before the counter was reached.
    EXPECT_EQ(counter->evaluations, 0);
    state->release();

    state = world.state(wideZone());
    EXPECT_TRUE(conjunction(clockConstraint(1, 0, 4, false), counted)->evaluate(state));
    EXPECT_EQ(counter->evaluations, 1);
    // The restriction x <= 4 made by the left side is still there after the right side held.
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(4, false));
    state->release();
}

TEST_F(ConditionEvaluation, DisjunctionKeepsTheZoneAsTheHoldingLeftLeftIt)
{
    GlobalState* state = world.state(wideZone());
    // x <= 3 holds: the failing right side is not evaluated, and the zone
    // keeps the restriction, though x <= 3 or anything covers more.
    EXPECT_TRUE(orOf(clockConstraint(1, 0, 3, false), failing())->evaluate(state));
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(3, false));
    state->release();

    state = world.state(wideZone());
    // The left side fails, so the right one runs (and fails on v0 == 0).
    EXPECT_THROW(orOf(adaptor(constant(0)), failing())->evaluate(state), CannotEvaluateExpression);
    state->release();

    state = world.state(wideZone());
    // The left side fails without changing the zone, so what is left is the restriction of the
    // right side, x >= 2, stored as 0 - x <= -2.
    EXPECT_TRUE(orOf(adaptor(constant(0)), clockConstraint(0, 1, -2, false))->evaluate(state));
    EXPECT_EQ(state->getZone()->at(0, 1), dbm_bound2raw(-2, false));
    state->release();
}

} // namespace
