/*
 * Gathers the symbols that running a statement may change by walking the whole statement tree.
 * Compound statements pass their nested statements back through accept, and each expression met on
 * the way goes through collectFromExpression into the caller's set. The walk ignores control flow:
 * both branches, every case and code after a jump count alike. The result is therefore what may be
 * written, not what will be.
 */
#include "modellang/collectchangesvisitor.h"

namespace ORKA {

// Only adds to the set and never clears it, so one visitor can accumulate the writes of several
// statements.
void CollectChangesVisitor::collectFromExpression(expression_t expression)
{
    expression.collectPossibleWrites(changes);
}

int CollectChangesVisitor::visitStatements(BlockStatement* block)
{
    // The visits' results are ignored; what they find reaches the caller through the shared set.
    for (Statement* statement : *block) {
        statement->accept(this);
    }
    return 0;
}

int CollectChangesVisitor::visitEmptyStatement(EmptyStatement*)
{
    return 0;
}
int CollectChangesVisitor::visitBreakStatement(BreakStatement*)
{
    return 0;
}
int CollectChangesVisitor::visitContinueStatement(ContinueStatement*)
{
    return 0;
}

int CollectChangesVisitor::visitExprStatement(ExprStatement* stat)
{
    collectFromExpression(stat->expr);
    return 0;
}

int CollectChangesVisitor::visitForStatement(ForStatement* stat)
{
    // Init, condition and step may each contain assignments; their order is irrelevant because the
    // result is a set.
    collectFromExpression(stat->init);
    collectFromExpression(stat->cond);
    collectFromExpression(stat->step);
    stat->stat->accept(this);
    return 0;
}

int CollectChangesVisitor::visitIterationStatement(IterationStatement* stat)
{
    stat->stat->accept(this);
    return 0;
}

int CollectChangesVisitor::visitWhileStatement(WhileStatement* stat)
{
    collectFromExpression(stat->cond);
    stat->stat->accept(this);
    return 0;
}

int CollectChangesVisitor::visitDoWhileStatement(DoWhileStatement* stat)
{
    collectFromExpression(stat->cond);
    stat->stat->accept(this);
    return 0;
}

int CollectChangesVisitor::visitBlockStatement(BlockStatement* stat)
{
    return visitStatements(stat);
}

int CollectChangesVisitor::visitSwitchStatement(SwitchStatement* stat)
{
    collectFromExpression(stat->cond);
    return visitStatements(stat);
}

int CollectChangesVisitor::visitCaseStatement(CaseStatement* stat)
{
    collectFromExpression(stat->cond);
    return visitStatements(stat);
}

int CollectChangesVisitor::visitDefaultStatement(DefaultStatement* stat)
{
    return visitStatements(stat);
}

int CollectChangesVisitor::visitIfStatement(IfStatement* stat)
{
    collectFromExpression(stat->cond);
    stat->trueCase->accept(this);
    // An if without else has a null falseCase.
    if (stat->falseCase != nullptr) {
        stat->falseCase->accept(this);
    }
    return 0;
}

int CollectChangesVisitor::visitReturnStatement(ReturnStatement* stat)
{
    collectFromExpression(stat->value);
    return 0;
}

} // namespace ORKA
