/*
 * Decides whether an expression may set a clock above 0, following calls into function bodies. A
 * worklist holds the expressions still to be examined; a statement visitor gathers those of a
 * called function and adds them to it. The search stops at the first assignment whose value may
 * exceed 0.
 */
#include "verifier/model/compiler/ClockUpdates.h"

#include <vector>

#include "modellang/constants.h"
#include "modellang/rangechecker.h"
#include "modellang/statement.h"
#include "modellang/system.h"

using namespace ORKA;

namespace {

// Collects every expression of a function body: statements' expressions
// and the initialisers of the locals of its blocks.
class BodyExpressions : public StatementVisitor
{
public:
    std::vector<expression_t> found;

    int visitEmptyStatement(EmptyStatement*) override { return 0; }
    int visitExprStatement(ExprStatement* s) override { return add(s->expr); }
    int visitForStatement(ForStatement* s) override
    {
        add(s->init);
        add(s->cond);
        add(s->step);
        return visit(s->stat);
    }
    // Only the body is visited, as the statement's range is not an expression to collect.
    int visitIterationStatement(IterationStatement* s) override { return visit(s->stat); }
    int visitWhileStatement(WhileStatement* s) override
    {
        add(s->cond);
        return visit(s->stat);
    }
    int visitDoWhileStatement(DoWhileStatement* s) override
    {
        add(s->cond);
        return visit(s->stat);
    }
    int visitBlockStatement(BlockStatement* s) override
    {
        for (const variable_t& v : s->variables)
            add(v.initialiser);
        for (Statement* inner : s->stats)
            visit(inner);
        return 0;
    }
    // Switch, case and default statements are blocks too, so after their condition, if they have
    // one, the block visitor handles their locals and inner statements.
    int visitSwitchStatement(SwitchStatement* s) override
    {
        add(s->cond);
        return visitBlockStatement(s);
    }
    int visitCaseStatement(CaseStatement* s) override
    {
        add(s->cond);
        return visitBlockStatement(s);
    }
    int visitDefaultStatement(DefaultStatement* s) override { return visitBlockStatement(s); }
    int visitIfStatement(IfStatement* s) override
    {
        add(s->cond);
        visit(s->trueCase);
        return visit(s->falseCase);
    }
    int visitBreakStatement(BreakStatement*) override { return 0; }
    int visitContinueStatement(ContinueStatement*) override { return 0; }
    int visitReturnStatement(ReturnStatement* s) override { return add(s->value); }

private:
    int add(expression_t e)
    {
        if (!e.empty())
            found.push_back(e);
        return 0;
    }
    // Accepts null, which is what an if without an else has as its false case.
    int visit(Statement* s) { return s ? s->accept(this) : 0; }
};

} // namespace

bool ClockUpdateScan::mayBeNonZero(const Interpreter& interpreter, expression_t e)
{
    if (e.empty())
        return false;
    const RangeChecker ranges(interpreter.getValuation());
    std::vector<expression_t> pending{e};
    while (!pending.empty()) {
        const expression_t node = pending.back();
        pending.pop_back();
        if (node.empty())
            continue;
        if (node.getKind() == Constants::ASSIGN && node[0].getType().getBase() == type_t::CLOCK) {
            try {
                // `x = 0` has upper bound 0 and passes; `x = n` with n in int[0,5] has upper bound
                // 5 and ends the search.
                if (ranges.getRange(node[1]).upper > 0)
                    return true;
            } catch (const UndefinedRangeException&) {
                return true;
            }
        }
        if (node.getKind() == Constants::FUNCALL && node.getSize() > 0) {
            const symbol_t function = node[0].getSymbol();
            const auto* record = static_cast<const function_t*>(
                function == symbol_t() ? nullptr : function.getData());
            // The insertion succeeds only the first time a function is met, so recursive and
            // mutually recursive functions do not keep the loop running.
            if (record && record->body && scanned.insert(record).second) {
                BodyExpressions body;
                body.visitBlockStatement(record->body);
                pending.insert(pending.end(), body.found.begin(), body.found.end());
            }
        }
        // Children are pushed even after an assignment was judged harmless, so that a nested one,
        // as in `x = (y = 3) - 3`, is still examined. Pushing from last to first makes the
        // leftmost child come off the stack first.
        for (uint32_t i = node.getSize(); i-- > 0;)
            pending.push_back(node[i]);
    }
    return false;
}

bool hasNonZeroUpdate(const Interpreter& interpreter, expression_t e)
{
    ClockUpdateScan scan;
    return scan.mayBeNonZero(interpreter, e);
}
