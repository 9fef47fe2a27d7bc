// Functions and the statements of their bodies.

#include "modellang/collectchangesvisitor.h"
#include "modellang/typechecker.h"

namespace ORKA {

void TypeChecker::visitFunction(function_t& function)
{
    setContextDeclaration();
    returnType = function.symbol.getType().getReturnType();
    if (function.body != nullptr) {
        function.body->accept(this);
        // Only now is the set complete: calls of this function checked later
        // see what it writes.
        CollectChangesVisitor collector(function.changes);
        function.body->accept(&collector);
    }
    returnType = type_t();
    setContextNone();
}

void TypeChecker::checkConditionalExpressionInFunction(expression_t e)
{
    if (!isInteger(e)) {
        handleError(e, "Boolean expected here");
    }
}

void TypeChecker::checkAssignmentExpressionInFunction(expression_t e)
{
    if (!isInteger(e) && !isClock(e) && !isRecord(e) && !isVoid(e)) {
        handleError(e, "Invalid expression in function");
    }
}

int TypeChecker::visitSubStatement(Statement* stat)
{
    return stat != nullptr ? stat->accept(this) : 0;
}

int TypeChecker::visitEmptyStatement(EmptyStatement*)
{
    return 0;
}

int TypeChecker::visitExprStatement(ExprStatement* stat)
{
    if (annotate(stat->expr)) {
        checkAssignmentExpressionInFunction(stat->expr);
    }
    return 0;
}

int TypeChecker::visitForStatement(ForStatement* stat)
{
    // The grammar requires all three; a part built empty is not tested.
    if (!stat->init.empty() && annotate(stat->init)) {
        checkAssignmentExpressionInFunction(stat->init);
    }
    if (!stat->cond.empty() && annotate(stat->cond)) {
        checkConditionalExpressionInFunction(stat->cond);
    }
    if (!stat->step.empty() && annotate(stat->step)) {
        checkAssignmentExpressionInFunction(stat->step);
    }
    return visitSubStatement(stat->stat);
}

int TypeChecker::visitIterationStatement(IterationStatement* stat)
{
    checkType(stat->symbol.getType(), false);
    return visitSubStatement(stat->stat);
}

int TypeChecker::visitWhileStatement(WhileStatement* stat)
{
    if (annotate(stat->cond)) {
        checkConditionalExpressionInFunction(stat->cond);
    }
    return visitSubStatement(stat->stat);
}

int TypeChecker::visitDoWhileStatement(DoWhileStatement* stat)
{
    if (annotate(stat->cond)) {
        checkConditionalExpressionInFunction(stat->cond);
    }
    return visitSubStatement(stat->stat);
}

void TypeChecker::checkFrame(const frame_t& frame)
{
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t type = symbol.getType();
        checkType(type, false);
        // Parameters carry no record; local variables their variable_t.
        variable_t* variable = static_cast<variable_t*>(symbol.getData());
        if (variable == nullptr || variable->initialiser.empty()) {
            continue;
        }
        // Local initialisers need be neither constant nor free of side
        // effects, and are checked against the type even when typing failed.
        annotate(variable->initialiser);
        try {
            variable->initialiser = checkInitialiser(type, variable->initialiser);
        } catch (const InitialiserException& fault) {
            handleError(fault.getExpression(), fault.what());
        }
    }
}

int TypeChecker::visitBlockBody(BlockStatement* block)
{
    // A switch, case or default shares its enclosing block's frame, whose
    // variables were checked on entering that block; checking them again
    // would repeat their messages.
    const frame_t outer = enclosingFrame;
    if (block->frame != outer) {
        checkFrame(block->frame);
    }
    enclosingFrame = block->frame;
    for (Statement* stat : *block) {
        visitSubStatement(stat);
    }
    enclosingFrame = outer;
    return 0;
}

int TypeChecker::visitBlockStatement(BlockStatement* stat)
{
    return visitBlockBody(stat);
}

int TypeChecker::visitSwitchStatement(SwitchStatement* stat)
{
    annotate(stat->cond);
    return visitBlockBody(stat);
}

int TypeChecker::visitCaseStatement(CaseStatement* stat)
{
    annotate(stat->cond);
    return visitBlockBody(stat);
}

int TypeChecker::visitDefaultStatement(DefaultStatement* stat)
{
    return visitBlockBody(stat);
}

int TypeChecker::visitIfStatement(IfStatement* stat)
{
    if (annotate(stat->cond)) {
        checkConditionalExpressionInFunction(stat->cond);
    }
    visitSubStatement(stat->trueCase);
    visitSubStatement(stat->falseCase);
    return 0;
}

int TypeChecker::visitBreakStatement(BreakStatement*)
{
    return 0;
}

int TypeChecker::visitContinueStatement(ContinueStatement*)
{
    return 0;
}

bool TypeChecker::givesAValue(const type_t& result)
{
    const type_t base = result.getBase();
    return base == type_t::VOID_TYPE || base == type_t::INT || base == type_t::BOOL ||
        base == type_t::RECORD;
}

bool TypeChecker::isReturnCompatible(const type_t& result, const expression_t& value)
{
    const type_t base = result.getBase();
    if (base == type_t::VOID_TYPE) {
        return isVoid(value);
    }
    if (base == type_t::INT || base == type_t::BOOL) {
        // Only an integer: a clock read or a clock constraint would reach
        // the caller as a plain number, never as a bound on the zone.
        return isInteger(value);
    }
    if (base == type_t::RECORD) {
        return isRecord(value) && value.getType().getRecordFields() == result.getRecordFields();
    }
    // A clock, channel or array result cannot be given back.
    return false;
}

int TypeChecker::visitReturnStatement(ReturnStatement* stat)
{
    // A return without value is left alone: the call then gives 0.
    if (annotate(stat->value) && !stat->value.empty() &&
        !isReturnCompatible(returnType, stat->value)) {
        handleError(stat->value, "Incompatible types");
    }
    return 0;
}

} // namespace ORKA
