// The condition compiler of the builder: typed boolean expressions to
// condition expressions.

#include <cassert>
#include <set>
#include <utility>

#include "modellang/constants.h"
#include "verifier/model/code/ExpressionAnalyser.h"
#include "verifier/model/compiler/BoundRange.h"
#include "verifier/model/compiler/CommonBuilder.h"
#include "verifier/model/compiler/Compiler.h"
#include "verifier/model/compiler/DeadlockAtomHook.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/Constraint.h"
#include "verifier/model/conditions/NormalisationHelper.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"

using namespace ORKA;

namespace {

// Separates the parts that bytecode can answer alone from those that involve clocks or deadlock.
// The type decides, not the operator, since a comparison may be of either sort.
bool isInteger(expression_t e)
{
    const type_t base = e.getType().getBase();
    return base == type_t::INT || base == type_t::BOOL;
}

// One side of a constraint: its clock's index at run time and every clock
// it may name.
struct ClockTerm
{
    base::Pointer<Expression> index;
    // Empty when the side names no clock.
    std::set<unsigned> clocks;
};

} // namespace

// Compiles in the root scope with only the network's constants known, and lets a part that cannot
// be evaluated count as false. The interpreter is declared before the compiler, which keeps a
// pointer to it and must be destroyed first.
base::Pointer<TCTLExpression> CommonBuilder::compileTCTLExpression(expression_t e)
{
    assert(system && program);
    Interpreter interpreter(network->getConstantValuation());
    Compiler compiler(program.get(), table.get(), &interpreter, root);
    return compileTCTLExpression(root, interpreter, compiler, e, Unevaluable::countsFalse);
}

// Descends through and, or and not until it meets an integer expression, a clock comparison or a
// deadlock test, then builds the condition tree on the way back up. `failing` is handed down
// unchanged to each of these parts.
base::Pointer<TCTLExpression>
CommonBuilder::compileTCTLExpression(Variable* scope, Interpreter& interpreter, Compiler& compiler,
                                     expression_t e, Unevaluable failing)
{
    // Tested before the operator, so a conjunction of purely integer operands becomes one piece of
    // bytecode instead of a tree of conditions.
    if (isInteger(e)) {
        // The part's answer where it fails belongs to the part below the
        // user's not; the not's own code would fail with it and count false
        // again.
        if (e.getKind() == Constants::NOT && failing != Unevaluable::raise)
            return compileTCTLExpression(scope, interpreter, compiler, e[0], failing)->negate();
        return new TCTLExpressionAdaptor(compileValue(compiler, e), failing);
    }
    switch (e.getKind()) {
    case Constants::AND: {
        // Both sides append code to the same Program, so the order of these two statements fixes
        // their addresses. The right side is compiled first here, the left side first for OR, and
        // the operands are still joined as left, right.
        const base::Pointer<TCTLExpression> right =
            compileTCTLExpression(scope, interpreter, compiler, e[1], failing);
        const base::Pointer<TCTLExpression> left =
            compileTCTLExpression(scope, interpreter, compiler, e[0], failing);
        return conjunction(left, right);
    }
    case Constants::OR: {
        const base::Pointer<TCTLExpression> left =
            compileTCTLExpression(scope, interpreter, compiler, e[0], failing);
        const base::Pointer<TCTLExpression> right =
            compileTCTLExpression(scope, interpreter, compiler, e[1], failing);
        return new OrExpr(left, right);
    }
    case Constants::LT:
    case Constants::LE:
    case Constants::EQ:
    case Constants::NEQ:
    case Constants::GE:
    case Constants::GT: return compileClockExpr(scope, interpreter, compiler, e, failing);
    case Constants::NOT:
        return compileTCTLExpression(scope, interpreter, compiler, e[0], failing)->negate();
    case Constants::DEADLOCK:
        // With no factory registered the test fails and control reaches the Bug below.
        if (const DeadlockAtomFactory& factory = getDeadlockAtomFactory())
            return factory(system, failing);
        break;
    default: break;
    }
    throw Bug("Operation %d not supported.", static_cast<int>(e.getKind()));
}

// Brings both sides into the form x - y against a bound c, then expresses each operator with < and
// <= alone. `forward` bounds x - y by c; `backward` swaps the clocks and negates the bound, so x -
// y >= 3 becomes y - x <= -3.
base::Pointer<TCTLExpression> CommonBuilder::compileClockExpr(Variable* scope,
                                                              Interpreter& interpreter,
                                                              Compiler& compiler, expression_t e,
                                                              Unevaluable failing)
{
    NormalisationHelper helper;
    helper.normalise(e[0], true);
    helper.normalise(e[1], false);

    const ExpressionAnalyser analyser(interpreter, scope);
    auto term = [&](expression_t clock) {
        ClockTerm t;
        // An absent clock gets index 0, which stands for the reference clock, and an empty clock
        // set.
        if (clock.empty()) {
            t.index = constant(0);
            return t;
        }
        std::set<const Variable*> possible;
        // The index of a clock array may only be known at run time, so the set collects every
        // clock the expression could name, while `index` finds the actual one.
        analyser.collectPossibleIndex(clock, possible);
        t.clocks = table->extractClocks(possible);
        t.index = compileValue(compiler, clock);
        return t;
    };
    const ClockTerm x = term(helper.first);
    const ClockTerm y = term(helper.second);

    // Without a bound the comparison is against 0, and the range holds just that value.
    base::Pointer<Expression> c = constant(0);
    std::pair<int, int> range(0, 0);
    if (!helper.bound.empty()) {
        c = compileValue(compiler, helper.bound);
        range = clockBoundRange(interpreter.getValuation(), helper.bound);
    }
    // Negation swaps the ends: a range of 2 to 7 becomes -7 to -2. Plain negation of the smallest
    // int would overflow.
    const std::pair<int, int> negatedRange(negateBoundSaturating(range.second),
                                           negateBoundSaturating(range.first));
    // Multiplies the expression already compiled, so the bound's code is not added a second time.
    auto negatedBound = [&] { return base::Pointer<Expression>(new Product(new Constant(-1), c)); };
    auto forward = [&](bool strict) {
        return base::Pointer<TCTLExpression>(new ClockExpr(
            Constraint(x.index, y.index, c, strict, x.clocks, y.clocks, range), failing));
    };
    auto backward = [&](bool strict) {
        return base::Pointer<TCTLExpression>(new ClockExpr(
            Constraint(y.index, x.index, negatedBound(), strict, y.clocks, x.clocks, negatedRange),
            failing));
    };

    switch (e.getKind()) {
    case Constants::LT: return forward(true);
    case Constants::LE: return forward(false);
    case Constants::EQ: {
        // Equality needs both directions: x - y == 3 becomes x - y <= 3 and y - x <= -3.
        const base::Pointer<TCTLExpression> upper = forward(false);
        return conjunction(upper, backward(false));
    }
    case Constants::NEQ: {
        // The strict counterpart: x - y != 3 holds when x - y < 3 or y - x < -3.
        const base::Pointer<TCTLExpression> below = forward(true);
        return new OrExpr(below, backward(true));
    }
    case Constants::GE: return backward(false);
    case Constants::GT: return backward(true);
    default: throw Bug("Operation %d not supported.", static_cast<int>(e.getKind()));
    }
}

// Keeps the conjuncts typed as invariant or guard and drops the rest: from i == 1 && x <= 5 only x
// <= 5 remains. An empty result means that nothing was kept.
expression_t CommonBuilder::extractClockGuard(expression_t e)
{
    if (e.empty())
        return e;
    if (e.getKind() == Constants::AND) {
        const expression_t left = extractClockGuard(e[0]);
        const expression_t right = extractClockGuard(e[1]);
        // A side that came back empty is left out, so no conjunction with an empty operand is ever
        // built.
        if (left.empty())
            return right;
        if (right.empty())
            return left;
        auto is = [&](const type_t& base) {
            return left.getType().getBase() == base || right.getType().getBase() == base;
        };
        // The joined type follows the less restricted side: a guard and an invariant together make
        // a guard.
        const type_t type = is(type_t::CONSTRAINT) ? type_t::CONSTRAINT
            : is(type_t::GUARD)                    ? type_t::GUARD
                                                   : type_t::INVARIANT;
        return expression_t::createBinary(e.getPosition(), Constants::AND, left, right, type);
    }
    const type_t base = e.getType().getBase();
    // Anything but a conjunction is kept or dropped whole, by its own type.
    return base == type_t::INVARIANT || base == type_t::GUARD ? e : expression_t();
}
