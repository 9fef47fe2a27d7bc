#pragma once

#include <set>

#include "modellang/statement.h"

namespace ORKA {

// Adds to a caller's set every symbol a statement may assign (see
// expression_t::collectPossibleWrites): the targets of assignments,
// increments and decrements, the variables those targets lie in, arguments
// bound to non-constant reference parameters and the change sets of called
// functions. An iteration's iterator is not collected. Every visit returns 0.
class CollectChangesVisitor : public StatementVisitor
{
public:
    explicit CollectChangesVisitor(std::set<symbol_t>& changes) : changes(changes) { }

    void collectFromExpression(expression_t expression);

    int visitEmptyStatement(EmptyStatement* stat) override;
    int visitExprStatement(ExprStatement* stat) override;
    int visitForStatement(ForStatement* stat) override;
    int visitIterationStatement(IterationStatement* stat) override;
    int visitWhileStatement(WhileStatement* stat) override;
    int visitDoWhileStatement(DoWhileStatement* stat) override;
    int visitBlockStatement(BlockStatement* stat) override;
    int visitSwitchStatement(SwitchStatement* stat) override;
    int visitCaseStatement(CaseStatement* stat) override;
    int visitDefaultStatement(DefaultStatement* stat) override;
    int visitIfStatement(IfStatement* stat) override;
    int visitBreakStatement(BreakStatement* stat) override;
    int visitContinueStatement(ContinueStatement* stat) override;
    int visitReturnStatement(ReturnStatement* stat) override;

private:
    int visitStatements(BlockStatement* block);

    std::set<symbol_t>& changes;
};

} // namespace ORKA
