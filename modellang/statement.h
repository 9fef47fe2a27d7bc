#pragma once

// The statements of function bodies and the visitor over them.
//
// Ownership: a block (and a switch, case or default, which are blocks) owns
// the statements it holds; for, iteration, while, do-while and if statements
// own their sub-statements. Each statement is handed to exactly one holder.

#include <cassert>
#include <vector>

#include "modellang/expression.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

namespace ORKA {

class StatementVisitor;

class Statement
{
public:
    virtual ~Statement() = default;
    // Calls the visitor's operation for this statement's class with this
    // statement and returns its result.
    virtual int accept(StatementVisitor* visitor) = 0;
};

class EmptyStatement : public Statement
{
public:
    int accept(StatementVisitor* visitor) override;
};

class ExprStatement : public Statement
{
public:
    expression_t expr;

    explicit ExprStatement(expression_t e) : expr(std::move(e)) { }
    int accept(StatementVisitor* visitor) override;
};

class ForStatement : public Statement
{
public:
    expression_t init;
    expression_t cond;
    expression_t step;
    Statement* stat; // owned

    ForStatement(expression_t i, expression_t c, expression_t s, Statement* body)
        : init(std::move(i)), cond(std::move(c)), step(std::move(s)), stat(body)
    { }
    ~ForStatement() override;
    ForStatement(const ForStatement&) = delete;
    ForStatement& operator=(const ForStatement&) = delete;
    int accept(StatementVisitor* visitor) override;
};

// Iterates `symbol` over its integer type; `frame` holds only the iterator.
class IterationStatement : public Statement
{
public:
    frame_t frame;
    symbol_t symbol;
    Statement* stat; // owned; the builder sets it after reading the body

    IterationStatement(symbol_t iterator, frame_t f, Statement* body)
        : frame(std::move(f)), symbol(std::move(iterator)), stat(body)
    { }
    ~IterationStatement() override;
    IterationStatement(const IterationStatement&) = delete;
    IterationStatement& operator=(const IterationStatement&) = delete;
    int accept(StatementVisitor* visitor) override;
};

class WhileStatement : public Statement
{
public:
    expression_t cond;
    Statement* stat; // owned

    WhileStatement(expression_t c, Statement* body) : cond(std::move(c)), stat(body) { }
    ~WhileStatement() override;
    WhileStatement(const WhileStatement&) = delete;
    WhileStatement& operator=(const WhileStatement&) = delete;
    int accept(StatementVisitor* visitor) override;
};

class DoWhileStatement : public Statement
{
public:
    Statement* stat; // owned
    expression_t cond;

    DoWhileStatement(Statement* body, expression_t c) : stat(body), cond(std::move(c)) { }
    ~DoWhileStatement() override;
    DoWhileStatement(const DoWhileStatement&) = delete;
    DoWhileStatement& operator=(const DoWhileStatement&) = delete;
    int accept(StatementVisitor* visitor) override;
};

// A block with its scope. The symbols of `frame` are the block's variables
// (in a function body the parameters first, with null user data). The
// declarations_t part stays empty; its frame is hidden by the block's.
class BlockStatement : public Statement, public declarations_t
{
public:
    typedef std::vector<Statement*>::iterator iterator;
    typedef std::vector<Statement*>::const_iterator const_iterator;

    std::vector<Statement*> stats; // owned
    frame_t frame;

    explicit BlockStatement(frame_t f) : frame(std::move(f)) { }
    // Deletes the statements, the last first.
    ~BlockStatement() override;
    int accept(StatementVisitor* visitor) override;

    // Appends a statement; the block takes ownership.
    void push_stat(Statement* statement) { stats.push_back(statement); }
    // Removes the last statement (the block must not be empty); the caller
    // owns it.
    Statement* pop_stat();
    // The last statement, which stays (the block must not be empty).
    Statement* back()
    {
        assert(!stats.empty());
        return stats.back();
    }

    iterator begin() { return stats.begin(); }
    iterator end() { return stats.end(); }
    const_iterator begin() const { return stats.begin(); }
    const_iterator end() const { return stats.end(); }
};

// Switch, case and default share the frame they stand in.
class SwitchStatement : public BlockStatement
{
public:
    expression_t cond;

    SwitchStatement(frame_t f, expression_t c)
        : BlockStatement(std::move(f)), cond(std::move(c)) { }
    int accept(StatementVisitor* visitor) override;
};

class CaseStatement : public BlockStatement
{
public:
    expression_t cond;

    CaseStatement(frame_t f, expression_t c) : BlockStatement(std::move(f)), cond(std::move(c)) { }
    int accept(StatementVisitor* visitor) override;
};

class DefaultStatement : public BlockStatement
{
public:
    explicit DefaultStatement(frame_t f) : BlockStatement(std::move(f)) { }
    int accept(StatementVisitor* visitor) override;
};

class IfStatement : public Statement
{
public:
    expression_t cond;
    Statement* trueCase;  // owned
    Statement* falseCase; // owned; null without else branch

    IfStatement(expression_t c, Statement* thenBranch, Statement* elseBranch)
        : cond(std::move(c)), trueCase(thenBranch), falseCase(elseBranch)
    { }
    ~IfStatement() override;
    IfStatement(const IfStatement&) = delete;
    IfStatement& operator=(const IfStatement&) = delete;
    int accept(StatementVisitor* visitor) override;
};

class BreakStatement : public Statement
{
public:
    int accept(StatementVisitor* visitor) override;
};

class ContinueStatement : public Statement
{
public:
    int accept(StatementVisitor* visitor) override;
};

class ReturnStatement : public Statement
{
public:
    expression_t value; // empty for a return without value

    ReturnStatement() = default;
    explicit ReturnStatement(expression_t v) : value(std::move(v)) { }
    int accept(StatementVisitor* visitor) override;
};

class StatementVisitor
{
public:
    virtual ~StatementVisitor() = default;
    virtual int visitEmptyStatement(EmptyStatement* stat) = 0;
    virtual int visitExprStatement(ExprStatement* stat) = 0;
    virtual int visitForStatement(ForStatement* stat) = 0;
    virtual int visitIterationStatement(IterationStatement* stat) = 0;
    virtual int visitWhileStatement(WhileStatement* stat) = 0;
    virtual int visitDoWhileStatement(DoWhileStatement* stat) = 0;
    virtual int visitBlockStatement(BlockStatement* stat) = 0;
    virtual int visitSwitchStatement(SwitchStatement* stat) = 0;
    virtual int visitCaseStatement(CaseStatement* stat) = 0;
    virtual int visitDefaultStatement(DefaultStatement* stat) = 0;
    virtual int visitIfStatement(IfStatement* stat) = 0;
    virtual int visitBreakStatement(BreakStatement* stat) = 0;
    virtual int visitContinueStatement(ContinueStatement* stat) = 0;
    virtual int visitReturnStatement(ReturnStatement* stat) = 0;
};

// A walker to derive from when only some statements matter: leaves go to
// visitStatement (0 by default), loops visit their body, blocks their
// statements in order (the result of the last, 0 when empty), switch, case
// and default act as blocks, and an if visits its then branch and its else
// branch when there is one (the result of the last visited).
class AbstractStatementVisitor : public StatementVisitor
{
public:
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
    virtual int visitStatement(Statement* stat);
};

} // namespace ORKA
