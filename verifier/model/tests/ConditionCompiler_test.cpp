// Conditions compiled by the builder: the tree of condition classes, and
// for each clock constraint its clocks and bound read on a state.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "modellang/constants.h"
#include "modellang/loading.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/compiler/ConstantCache.h"
#include "verifier/model/compiler/DeadlockAtomHook.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/modeldump.h"

using namespace ORKA;

namespace {

// The order of the declarations fixes the clock numbers in the table below, so a new clock belongs
// at the end. The bounded integers give the expected ranges: k in 0..1 puts bnd(k) in 4..5, and j
// in 0..5 puts bnd(j) in 4..6 and twice(j) in 8..14. The variable t in local is what keeps that
// function from being one that only returns.
const char* const clocks = "clock x, y;\n"
                           "clock c[2];\n"
                           "int[0,1] k;\n"
                           "int i;\n"
                           "int[0,5] j;\n"
                           "bool b;\n"
                           "int bnd(int p) { return p % 3 + 4; }\n"
                           "int twice(int p) { return bnd(p) + bnd(p); }\n"
                           "int local(int p) { int t = p; return t + 4; }\n"
                           "process P() { clock z; int[0,3] v = 2; state s; init s; }\n"
                           "system P;\n";

// Gives "{3,4}", or "{}" for no values. The comma depends on the text being longer than the
// opening brace, so the first value gets none.
template <class Set>
std::string set(const Set& values)
{
    std::string out = "{";
    for (const auto& v : values)
        out += (out.size() > 1 ? "," : "") + std::to_string(v);
    return out + "}";
}

// The tree, each constraint as "<i>-<j><op><bound> <i's clocks><j's clocks>
// (<range>)" with its expressions read on `state`.
std::string describe(const TCTLExpression* e, GlobalState* state)
{
    if (const auto* a = dynamic_cast<const AndExpr*>(e))
        return "and(" + describe(a->getLeft().get(), state) + ", " +
            describe(a->getRight().get(), state) + ")";
    if (const auto* o = dynamic_cast<const OrExpr*>(e))
        return "or(" + describe(o->getLeft().get(), state) + ", " +
            describe(o->getRight().get(), state) + ")";
    if (const auto* c = dynamic_cast<const ClockExpr*>(e)) {
        std::string out;
        // The clocks are expressions and are read on the state, while the sets list the clocks
        // they may stand for. For c[k] with k = 1 the index read is 4 and the set is {3,4}.
        for (const Constraint& k : c->getConstraints())
            out += (out.empty() ? "" : " & ") + std::to_string(k.i->evaluate(state)) + "-" +
                std::to_string(k.j->evaluate(state)) + (k.strict ? "<" : "<=") +
                std::to_string(k.bound->evaluate(state)) + " " + set(k.iClocks) + set(k.jClocks) +
                " (" + std::to_string(k.range.first) + "," + std::to_string(k.range.second) + ")";
        return out;
    }
    if (const auto* a = dynamic_cast<const TCTLExpressionAdaptor*>(e)) {
        // Compares the pointers, not the values: the text tells that the cached constant object
        // itself was used and not another expression that yields 1.
        if (a->getExpression() == constant(1))
            return "shared 1";
        if (dynamic_cast<const ProgramExpression*>(a->getExpression().get()))
            return "code=" + std::to_string(a->getExpression()->evaluate(state));
        return "expression";
    }
    // Also reached for a null pointer, since the casts above then all give null.
    return "atom";
}

// Builds the model anew for each test, with one state on which the compiled expressions are read.
// Code compiled within a test collects in the builder's program, so tests may compare program
// sizes and start positions.
class ConditionCompiler : public testing::Test
{
protected:
    ConditionCompiler() : model(clocks)
    {
        state = model.system->calcInitial();
        // With k = 1, c[k] is c[1], clock 4. Left at 0 it would be c[0], the first clock of the
        // array, and an index that was ignored would go unnoticed.
        state->getIntegerReference()[integerInfo.find("k")] = 1;
    }
    // The state has to be released by hand. This happens before the members are destroyed, so the
    // model still exists at that point.
    ~ConditionCompiler() override { state->release(); }

    // Turns parse errors into test failures but still returns the expression. The handler is
    // cleared afterwards, or the errors of one text would be reported again for the next.
    expression_t parse(const std::string& text)
    {
        const expression_t e = parseExpression(text.c_str(), &model.handler, &model.network, true);
        for (const ErrorHandler::error_t& error : model.handler.getErrors())
            ADD_FAILURE() << error.msg << " in " << text;
        model.handler.clear();
        return e;
    }
    base::Pointer<TCTLExpression> compile(const std::string& text)
    {
        return model.builder->compileTCTLExpression(parse(text));
    }

    BuiltModel model;
    GlobalState* state;
};

// A property as written and the text expected from describe for its compiled tree.
struct PropertyCase
{
    const char* property;
    const char* compiled;
};

class Properties : public ConditionCompiler, public testing::WithParamInterface<PropertyCase>
{ };

TEST_P(Properties, Compile)
{
    // The temporary returned by compile keeps the tree alive while describe walks it through a raw
    // pointer.
    EXPECT_EQ(describe(compile(GetParam().property).get(), state), GetParam().compiled)
        << GetParam().property;
}

// Clocks: t(0) 0, x 1, y 2, c[0] 3, c[1] 4, P.z 5. On the state i = j = 0,
// k = 1, P.v = 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Properties,
    testing::Values(
        PropertyCase{"x < 5", "1-0<5 {1}{} (5,5)"}, PropertyCase{"x <= 5", "1-0<=5 {1}{} (5,5)"},
        PropertyCase{"x >= 3", "0-1<=-3 {}{1} (-3,-3)"},
        PropertyCase{"x > 3", "0-1<-3 {}{1} (-3,-3)"},
        PropertyCase{"3 < x", "0-1<-3 {}{1} (-3,-3)"},
        PropertyCase{"x == y + 2", "and(1-2<=2 {1}{2} (2,2), 2-1<=-2 {2}{1} (-2,-2))"},
        PropertyCase{"x != 4", "or(1-0<4 {1}{} (4,4), 0-1<-4 {}{1} (-4,-4))"},
        PropertyCase{"x - y < 3", "1-2<3 {1}{2} (3,3)"},
        PropertyCase{"!(x < 5)", "0-1<=-5 {}{1} (-5,-5)"}, PropertyCase{"i == 3", "code=0"},
        PropertyCase{"true", "shared 1"}, PropertyCase{"c[k] < 10", "4-0<10 {3,4}{} (10,10)"},
        PropertyCase{"x < j", "1-0<0 {1}{} (0,5)"}, PropertyCase{"x >= j", "0-1<=0 {}{1} (-5,0)"},
        PropertyCase{"i > 0 && x < 5", "and(code=0, 1-0<5 {1}{} (5,5))"},
        PropertyCase{"b || x < 5", "or(code=0, 1-0<5 {1}{} (5,5))"},
        PropertyCase{"P.s && P.v == 2", "code=1"},
        PropertyCase{"P.z - x <= P.v", "5-1<=2 {5}{1} (0,3)"},
        // A call of a function that only returns is bounded by its return
        // expression; any other by its result type.
        PropertyCase{"x <= bnd(k)", "1-0<=5 {1}{} (4,5)"},
        PropertyCase{"x - y >= twice(j)", "2-1<=-8 {2}{1} (-14,-8)"},
        PropertyCase{"x < local(k)", "1-0<5 {1}{} (-32767,32767)"},
        PropertyCase{"x < 5 imply y > 1", "or(0-1<=-5 {}{1} (-5,-5), 0-2<-1 {}{2} (-1,-1))"}));

// A lower bound x >= 3 is stored as 0 - x <= -3, with the bound built as the product of -1 and the
// compiled 3. The test looks at the objects and not just at the value.
TEST_F(ConditionCompiler, NegatedBoundsMultiplyANewMinusOne)
{
    const base::Pointer<TCTLExpression> e = compile("x >= 3");
    const auto* c = dynamic_cast<const ClockExpr*>(e.get());
    ASSERT_TRUE(c);
    const auto* product = dynamic_cast<const Product*>(c->getConstraints()[0].bound.get());
    ASSERT_TRUE(product);
    const auto* minusOne = dynamic_cast<const Constant*>(product->getLeft().get());
    ASSERT_TRUE(minusOne);
    EXPECT_EQ(minusOne->getValue(), -1);
    // Pointer comparison: the factor has the value -1 but is not the cached constant, whereas the
    // 3 on the right is the cached one.
    EXPECT_FALSE(product->getLeft() == constant(-1));
    EXPECT_TRUE(product->getRight() == constant(3));
}

// The order shows in where the code of the bounds starts in the program: code emitted earlier has
// the smaller start. The bounds are variables because a literal bound such as 3 compiles to a
// constant, which has no start.
TEST_F(ConditionCompiler, ConjunctionCompilesItsRightOperandFirst)
{
    const base::Pointer<TCTLExpression> e = compile("x < i && y < j");
    const auto* a = dynamic_cast<const AndExpr*>(e.get());
    ASSERT_TRUE(a);
    auto start = [](const base::Pointer<TCTLExpression>& side) {
        const auto* c = dynamic_cast<const ClockExpr*>(side.get());
        EXPECT_TRUE(c);
        const auto* code = c
            ? dynamic_cast<const ProgramExpression*>(c->getConstraints()[0].bound.get())
            : nullptr;
        EXPECT_TRUE(code);
        // After a failed cast the failure is already recorded; -1 merely lets the test go on
        // without a null access.
        return code ? code->getStart() : -1;
    };
    EXPECT_LT(start(a->getRight()), start(a->getLeft()));
}

TEST_F(ConditionCompiler, DeadlockGoesThroughTheInstalledFactory)
{
    // Built by hand from a deadlock node on the left and a parsed clock constraint on the right,
    // so that it is known which operand is which in the compiled tree.
    const expression_t property = expression_t::createBinary(
        position_t(), Constants::AND, expression_t::createDeadlock(position_t()), parse("x > 1"),
        type_t::CONSTRAINT);
    // Has to run before the factory is installed further down, as it expects the compilation to be
    // refused.
    try {
        model.builder->compileTCTLExpression(property);
        ADD_FAILURE() << "compiled without a factory";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Operation 526 not supported.");
    }

    const base::Pointer<TCTLExpression> atom = new TCTLExpressionAdaptor(constant(0));
    const System* given = nullptr;
    int programSize = -1;
    // Records what the builder passes in and how long the program is at the moment of the call.
    setDeadlockAtomFactory([&](const base::Pointer<System>& system, Unevaluable) {
        given = system.get();
        programSize = model.builder->getProgram()->size();
        return atom;
    });
    // Read after the refused compilation, so that code it may have emitted is not counted as
    // growth. A larger size inside the factory then means that the right operand had been compiled
    // before the deadlock atom on the left was requested.
    const int before = model.builder->getProgram()->size();
    const base::Pointer<TCTLExpression> e = model.builder->compileTCTLExpression(property);
    const auto* a = dynamic_cast<const AndExpr*>(e.get());
    ASSERT_TRUE(a);
    // The atom is placed in the tree as the factory returned it, with no wrapper or copy.
    EXPECT_TRUE(a->getLeft() == atom);
    EXPECT_EQ(describe(a->getRight().get(), state), "0-1<-1 {}{1} (-1,-1)");
    EXPECT_EQ(given, model.system.get());
    EXPECT_GT(programSize, before) << "the clock constraint's code comes first";
}

// A property's atoms count as false where they cannot be evaluated, as
// written: a not above a clock constraint, a clock-free part or the
// deadlock predicate negates that answer too (j is 0, so 6 / j fails).
TEST_F(ConditionCompiler, PropertyAtomsCountFalseWhereTheyFailBelowTheNot)
{
    auto modeOf = [](const base::Pointer<TCTLExpression>& e) {
        if (const auto* c = dynamic_cast<const ClockExpr*>(e.get()))
            return c->whenUnevaluable();
        if (const auto* a = dynamic_cast<const TCTLExpressionAdaptor*>(e.get()))
            return a->whenUnevaluable();
        ADD_FAILURE() << "not an atom";
        // None of the cases expects this mode, so a condition that is not an atom fails the
        // comparison as well.
        return Unevaluable::raise;
    };
    // Evaluates on a copy, because a clock constraint narrows the zone and would otherwise
    // influence the texts evaluated after it.
    auto holds = [&](const std::string& text) {
        GlobalState* copy = state->copy();
        const bool result = compile(text)->evaluate(copy);
        copy->release();
        return result;
    };
    struct Case
    {
        const char* property;
        Unevaluable mode; // of the outermost atom
        bool holds;
    };
    // With j = 0 the division fails and the mode alone decides. For !(x <= 6 / j) the inner atom
    // counts as false, so its negation counts as true; a second not turns that back. In the last
    // row k == 1 is true, so the result would be true if the negated division were an atom of its
    // own.
    const Case cases[] = {
        {"x <= 6 / j", Unevaluable::countsFalse, false},
        {"!(x <= 6 / j)", Unevaluable::countsTrue, true},
        {"!!(x <= 6 / j)", Unevaluable::countsFalse, false},
        {"6 / j <= 2", Unevaluable::countsFalse, false},
        {"!(6 / j <= 2)", Unevaluable::countsTrue, true},
        {"!!(6 / j <= 2)", Unevaluable::countsFalse, false},
        // One clock-free part, with the not inside it: it fails as a whole.
        {"!(6 / j <= 2) && k == 1", Unevaluable::countsFalse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(modeOf(compile(c.property)), c.mode);
        EXPECT_EQ(holds(c.property), c.holds);
    }
    // Above conjunctions and disjunctions of both kinds of part.
    EXPECT_FALSE(holds("6 / j <= 2 && x >= 0"));
    // The not moves down to the parts and turns the conjunction into a disjunction, whose negated
    // division counts as true; that is enough for the whole to hold.
    EXPECT_TRUE(holds("!(6 / j <= 2 && x >= 0)"));
    EXPECT_TRUE(holds("!(x > 6 / j || 6 / j <= 2) && x <= 3"));
    EXPECT_FALSE(holds("x > 6 / j || 6 / j <= 2"));

    // The deadlock atom gets the property's mode; its negation the negated.
    Unevaluable asked = Unevaluable::raise;
    // The mode starts as raise, which is not the expected value, so the check below also proves
    // that the factory was called.
    setDeadlockAtomFactory([&](const base::Pointer<System>&, Unevaluable when) {
        asked = when;
        return base::Pointer<TCTLExpression>(new TCTLExpressionAdaptor(constant(1), when));
    });
    const expression_t deadlock = expression_t::createDeadlock(position_t());
    const base::Pointer<TCTLExpression> atom = model.builder->compileTCTLExpression(deadlock);
    EXPECT_EQ(asked, Unevaluable::countsFalse);
    EXPECT_EQ(modeOf(atom->negate()), Unevaluable::countsTrue);
    // The installed factory refers to the local variable asked, so it must be gone before this
    // test returns.
    resetDeadlockAtomFactory();
}

// Only whole conjuncts are picked: b || x < 3 stays complete because it is a single one, while i >
// 0 is dropped. The type follows the kept part: upper bounds alone give an invariant, and the
// lower bound y > 2 makes it a guard.
TEST_F(ConditionCompiler, ClockGuardIsTheConjunctionOfTheClockConjuncts)
{
    struct Case
    {
        const char* guard;
        const char* clockPart; // "" for none
        type_t type;
    };
    const Case cases[] = {
        {"i > 0 && x < 3 && b", "x < 3", type_t::INVARIANT},
        {"x < 3 && i > 0 && y > 2", "x < 3 && y > 2", type_t::GUARD},
        {"x < 3 && y <= 2", "x < 3 && y <= 2", type_t::INVARIANT},
        {"i > 0 && b", "", type_t()},
        {"b || x < 3", "b || x < 3", type_t::GUARD},
        {"!(x < 3) && i > 0", "", type_t()},
    };
    for (const Case& c : cases) {
        const expression_t clock = CommonBuilder::extractClockGuard(parse(c.guard));
        EXPECT_EQ(clock.toString(), c.clockPart) << c.guard;
        // An empty result has no type to compare; the type in those rows is just a filler.
        if (!clock.empty()) {
            EXPECT_TRUE(clock.getType().getBase() == c.type.getBase()) << c.guard;
        }
    }
}

} // namespace
