/*
 * Dispatches statements to a visitor and frees the tree they form. Each accept hands the
 * statement, under its own class, to the matching visitor operation, so a call through a plain
 * Statement pointer still reaches code for the concrete class. The default walker completes the
 * circle: its operations call accept on nested statements, which calls back into the same visitor.
 * Deleting a statement also deletes the ones nested in it.
 */
#include "modellang/statement.h"

namespace ORKA {

int EmptyStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitEmptyStatement(this);
}
int ExprStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitExprStatement(this);
}
int ForStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitForStatement(this);
}
int IterationStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitIterationStatement(this);
}
int WhileStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitWhileStatement(this);
}
int DoWhileStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitDoWhileStatement(this);
}
int BlockStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitBlockStatement(this);
}
// A switch inherits from BlockStatement, so without this override it would reach the visitor as a
// plain block. The same holds for case and default.
int SwitchStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitSwitchStatement(this);
}
int CaseStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitCaseStatement(this);
}
int DefaultStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitDefaultStatement(this);
}
int IfStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitIfStatement(this);
}
int BreakStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitBreakStatement(this);
}
int ContinueStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitContinueStatement(this);
}
int ReturnStatement::accept(StatementVisitor* visitor)
{
    return visitor->visitReturnStatement(this);
}

ForStatement::~ForStatement()
{
    delete stat;
}
IterationStatement::~IterationStatement()
{
    // The body may still be null when the builder has not set it yet; deleting null does nothing.
    delete stat;
}
WhileStatement::~WhileStatement()
{
    delete stat;
}
DoWhileStatement::~DoWhileStatement()
{
    delete stat;
}

IfStatement::~IfStatement()
{
    delete trueCase;
    delete falseCase;
}

BlockStatement::~BlockStatement()
{
    // This runs before the members are destroyed, so the block's frame handle is still held while
    // the nested statements go.
    while (!stats.empty()) {
        delete stats.back();
        stats.pop_back();
    }
}

Statement* BlockStatement::pop_stat()
{
    assert(!stats.empty());
    Statement* last = stats.back();
    // Dropping the pointer from the vector is what passes ownership on: the destructor no longer
    // finds it.
    stats.pop_back();
    return last;
}

// ---------------------------------------------------------------- walker

int AbstractStatementVisitor::visitStatement(Statement*)
{
    return 0;
}

// Leaves funnel into visitStatement, so a derived visitor can handle them all with that one
// override.
int AbstractStatementVisitor::visitEmptyStatement(EmptyStatement* stat)
{
    return visitStatement(stat);
}
int AbstractStatementVisitor::visitExprStatement(ExprStatement* stat)
{
    return visitStatement(stat);
}
int AbstractStatementVisitor::visitBreakStatement(BreakStatement* stat)
{
    return visitStatement(stat);
}
int AbstractStatementVisitor::visitContinueStatement(ContinueStatement* stat)
{
    return visitStatement(stat);
}
int AbstractStatementVisitor::visitReturnStatement(ReturnStatement* stat)
{
    return visitStatement(stat);
}

// The init, cond and step expressions are not visited; a visitor that needs them must override
// this. The body must not be null.
int AbstractStatementVisitor::visitForStatement(ForStatement* stat)
{
    return stat->stat->accept(this);
}
int AbstractStatementVisitor::visitIterationStatement(IterationStatement* stat)
{
    return stat->stat->accept(this);
}
int AbstractStatementVisitor::visitWhileStatement(WhileStatement* stat)
{
    return stat->stat->accept(this);
}
int AbstractStatementVisitor::visitDoWhileStatement(DoWhileStatement* stat)
{
    return stat->stat->accept(this);
}

// Results are overwritten, not combined, and no value stops the walk: statements returning 0, 2
// and 1 give 1.
int AbstractStatementVisitor::visitBlockStatement(BlockStatement* stat)
{
    int result = 0;
    for (Statement* s : *stat) {
        result = s->accept(this);
    }
    return result;
}

// The call is virtual, so an override of visitBlockStatement also receives switch, case and
// default statements. The condition is not visited.
int AbstractStatementVisitor::visitSwitchStatement(SwitchStatement* stat)
{
    return visitBlockStatement(stat);
}
int AbstractStatementVisitor::visitCaseStatement(CaseStatement* stat)
{
    return visitBlockStatement(stat);
}
int AbstractStatementVisitor::visitDefaultStatement(DefaultStatement* stat)
{
    return visitBlockStatement(stat);
}

int AbstractStatementVisitor::visitIfStatement(IfStatement* stat)
{
    int result = stat->trueCase->accept(this);
    // With an else branch the result of the then branch is lost: 1 from then and 0 from else give
    // 0.
    if (stat->falseCase != nullptr) {
        result = stat->falseCase->accept(this);
    }
    return result;
}

} // namespace ORKA
