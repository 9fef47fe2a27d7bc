// Function bodies: the statement visitor of the compiler.

#include "verifier/model/code/Program.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/compiler/Compiler.h"
#include "verifier/model/exceptions.h"

using namespace ORKA;

int Compiler::visitEmptyStatement(EmptyStatement*)
{
    return 0;
}

int Compiler::visitExprStatement(ExprStatement* stat)
{
    addLine(stat->expr);
    addExpression(stat->expr);
    add(Opcode::pop);
    return 0;
}

int Compiler::visitForStatement(ForStatement* stat)
{
    addLine(stat->init);
    addExpression(stat->init);
    add(Opcode::pop);
    const int loop = last();
    addLine(stat->cond);
    addValue(stat->cond);
    add(Opcode::jmpz);
    const int exit = skip(1);
    stat->stat->accept(this);
    addLine(stat->step);
    addExpression(stat->step);
    add(Opcode::pop).add(Opcode::jmp).add(loop);
    set(exit, last());
    return 0;
}

int Compiler::visitIterationStatement(IterationStatement* stat)
{
    const type_t type = stat->symbol.getType();
    if (type.getBase() != type_t::INT)
        throw Bug("Compiler::visitIterationStatement(): Iterations only supported for INTs at "
                  "this moment!");
    const range_t range = interpreter->evaluate(type.getRange());
    if (range.upper < range.lower)
        return 0;
    Variable* v = addVariable(scope, type, stat->symbol.getName(), stat->symbol);
    addInitialiser(v, type.getRange().first);
    const int index = static_cast<int>(v->getIndex());
    // The iterator's reference stays on the stack during the body and is
    // consumed by the test, so the loop leaves the stack as it found it.
    addPush(index);
    const int loop = last();
    stat->stat->accept(this);
    add(Opcode::loadvar);
    addPush(static_cast<int>(0u - static_cast<uint32_t>(range.upper)));
    add(Opcode::plus).add(Opcode::jmpz);
    const int exit = skip(1);
    addPush(index);
    addPush(1);
    add(Opcode::increment).add(Opcode::jmp).add(loop);
    set(exit, last());
    return 0;
}

int Compiler::visitWhileStatement(WhileStatement* stat)
{
    const int loop = last();
    addLine(stat->cond);
    addValue(stat->cond);
    add(Opcode::jmpz);
    const int exit = skip(1);
    stat->stat->accept(this);
    add(Opcode::jmp).add(loop);
    set(exit, last());
    return 0;
}

int Compiler::visitDoWhileStatement(DoWhileStatement* stat)
{
    const int loop = last();
    stat->stat->accept(this);
    addLine(stat->cond);
    addValue(stat->cond);
    add(Opcode::lnot).add(Opcode::jmpz).add(loop);
    return 0;
}

int Compiler::visitBlockStatement(BlockStatement* stat)
{
    // A block opens no scope of its own: its variables join the current one.
    const frame_t frame = stat->frame;
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t type = symbol.getType();
        const type_t base = type.getBase();
        if (!type.hasPrefix(prefix::REFERENCE) && base != type_t::INT && base != type_t::BOOL &&
            base != type_t::ARRAY && base != type_t::RECORD) {
            // A type name or a channel declared in a body holds no value; it
            // is represented all the same, like every symbol of a scope.
            table->addConstant(scope, symbol, 0);
            continue;
        }
        Variable* v = addVariable(scope, type, symbol.getName(), symbol);
        // Parameters have no variable record and no initialiser.
        const variable_t* record = static_cast<const variable_t*>(symbol.getData());
        if (!record)
            continue;
        if (record->initialiser.empty()) {
            addDefaultInitialiser(v, type);
        } else {
            addLine(record->initialiser);
            addInitialiser(v, record->initialiser);
        }
    }
    for (Statement* s : stat->stats)
        s->accept(this);
    return 0;
}

int Compiler::visitSwitchStatement(SwitchStatement*)
{
    throw Bug("Not implemented");
}

int Compiler::visitCaseStatement(CaseStatement*)
{
    throw Bug("Not implemented");
}

int Compiler::visitDefaultStatement(DefaultStatement*)
{
    throw Bug("Not implemented");
}

int Compiler::visitIfStatement(IfStatement* stat)
{
    addLine(stat->cond);
    addValue(stat->cond);
    add(Opcode::jmpz);
    const int otherwise = skip(1);
    stat->trueCase->accept(this);
    if (stat->falseCase) {
        add(Opcode::jmp);
        const int end = skip(1);
        set(otherwise, last());
        stat->falseCase->accept(this);
        set(end, last());
    } else {
        set(otherwise, last());
    }
    return 0;
}

int Compiler::visitBreakStatement(BreakStatement*)
{
    throw Bug("Not implemented");
}

int Compiler::visitContinueStatement(ContinueStatement*)
{
    throw Bug("Not implemented");
}

int Compiler::visitReturnStatement(ReturnStatement* stat)
{
    if (stat->value.empty()) {
        addPush(result ? static_cast<int>(result->getIndex()) : 0);
    } else if (result) {
        // A record result is copied into the function's own container,
        // whose reference the call leaves.
        addLine(stat->value);
        addPush(static_cast<int>(result->getIndex()));
        addRef(stat->value);
        add(Opcode::assignN);
    } else {
        addLine(stat->value);
        addValue(stat->value);
    }
    add(Opcode::ret);
    return 0;
}
