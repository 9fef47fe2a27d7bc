/*
 * Supplies the default behaviour that concrete builders inherit. Two setters store the error
 * handler and the current span for derived classes, the two name queries answer no, and done and
 * quit do nothing. The other callbacks throw NotSupportedException before changing any state, so a
 * derived builder overrides just the constructs it accepts. Since operands are reported before the
 * construct that uses them, an unsupported construct may already be refused at its first operand
 * or type.
 */
#include "modellang/abstractbuilder.h"

namespace ORKA {

// Keeps the bare pointer without a null check, so the handler must outlive its use by the builder.
// A later call replaces it.
void AbstractBuilder::setErrorHandler(ErrorHandler* handler)
{
    errorHandler = handler;
}

// Copies the span over the previous one; a builder that needs the start of an enclosing construct
// later must save it itself.
void AbstractBuilder::setPosition(const position_t& newPosition)
{
    position = newPosition;
}

// With this answer no identifier becomes a type-name token, so a builder that accepts type
// definitions must override this along with declTypeDef.
bool AbstractBuilder::isType(const char*)
{
    return false;
}

// Introduced by this class and absent from ParserBuilder, so it can be asked only through an
// AbstractBuilder or a class derived from it.
bool AbstractBuilder::isLocation(const char*)
{
    return false;
}

// Empty instead of throwing, so that a builder with no work at the end of a model can still finish
// a load.
void AbstractBuilder::done() { }

void AbstractBuilder::quit() { }

// By the contract, a type with bounds 0 and 5 arrives as exprNat(0), exprNat(5) and then typeName
// with range 2, so an override needs the expression callbacks too.
void AbstractBuilder::typeName(int, const char*, int)
{
    throw NotSupportedException("typeName is not supported");
}

// The fields have been collected by structField before this call; a struct of two fields replaces
// two type entries with one.
void AbstractBuilder::typeStruct(int, uint32_t)
{
    throw NotSupportedException("typeStruct is not supported");
}

// An override puts the field beneath the field type, which stays on top for further declarators
// until structFieldEnd removes it.
void AbstractBuilder::structField(const char*, uint32_t)
{
    throw NotSupportedException("structField is not supported");
}

void AbstractBuilder::structFieldEnd()
{
    throw NotSupportedException("structFieldEnd is not supported");
}

// Must leave the type in place, since several names may share it; declTypeDefEnd takes it away.
void AbstractBuilder::declTypeDef(const char*, uint32_t)
{
    throw NotSupportedException("declTypeDef is not supported");
}

void AbstractBuilder::declTypeDefEnd()
{
    throw NotSupportedException("declTypeDefEnd is not supported");
}

// For two array sizes and an initialiser, dim is 2 and hasInit is true, so an override takes three
// expressions, the initialiser from the top. The type stays for the next declarator.
void AbstractBuilder::declVar(const char*, uint32_t, bool)
{
    throw NotSupportedException("declVar is not supported");
}

void AbstractBuilder::declVarEnd()
{
    throw NotSupportedException("declVarEnd is not supported");
}

// Folds the elements into one expression: three elements shrink the stack by two, and an empty
// list grows it by one.
void AbstractBuilder::declInitialiserList(uint32_t)
{
    throw NotSupportedException("declInitialieserList is not supported");
}

// Changes the top expression without altering the stack depth, so the count later given to
// declInitialiserList still holds.
void AbstractBuilder::declFieldInit(const char*)
{
    throw NotSupportedException("declFieldInit is not supported");
}

// An override takes two expressions with a guard and one without.
void AbstractBuilder::declProgress(bool)
{
    throw NotSupportedException("declProgress is not supported");
}

void AbstractBuilder::declParameter(const char*, bool, uint32_t)
{
    throw NotSupportedException("declParameter is not supported");
}

void AbstractBuilder::declParameterEnd()
{
    throw NotSupportedException("declParameterEnd is not supported");
}

// The return type is consumed here, before the body, so that types declared inside the body do not
// pile up on it.
void AbstractBuilder::declFuncBegin(const char*, uint32_t)
{
    throw NotSupportedException("declFuncBegin is not supported");
}

void AbstractBuilder::declFuncEnd()
{
    throw NotSupportedException("declFuncEnd is not supported");
}

void AbstractBuilder::procBegin(const char*, uint32_t)
{
    throw NotSupportedException("procBegin is not supported");
}

void AbstractBuilder::procEnd()
{
    throw NotSupportedException("procEnd is not supported");
}

// The flag decides whether an expression is taken; popping without it would remove an operand
// belonging to something else.
void AbstractBuilder::procState(const char*, bool)
{
    throw NotSupportedException("procState is not supported");
}

void AbstractBuilder::procStateCommit(const char*)
{
    throw NotSupportedException("procStateCommit is not supported");
}

void AbstractBuilder::procStateUrgent(const char*)
{
    throw NotSupportedException("procStateUrgent is not supported");
}

void AbstractBuilder::procStateInit(const char*)
{
    throw NotSupportedException("procStateInit is not supported");
}

// Opens the bracket in which the select, guard, synchronisation and update of the edge arrive; an
// override needs procEdgeEnd as well, or the load ends there.
void AbstractBuilder::procEdgeBegin(const char*, const char*)
{
    throw NotSupportedException("procEdgeBegin is not supported");
}

void AbstractBuilder::procEdgeEnd(const char*, const char*)
{
    throw NotSupportedException("procEdgeEnd is not supported");
}

// Takes its type itself, unlike declVar, as there is no matching end callback to do so.
void AbstractBuilder::procSelect(const char*)
{
    throw NotSupportedException("procSelect is not supported");
}

void AbstractBuilder::procGuard()
{
    throw NotSupportedException("procGuard is not supported");
}

void AbstractBuilder::procSync(Constants::synchronisation_t)
{
    throw NotSupportedException("procSync is not supported");
}

void AbstractBuilder::procUpdate()
{
    throw NotSupportedException("procUpdate is not supported");
}

void AbstractBuilder::blockBegin()
{
    throw NotSupportedException("procBegin is not supported");
}

void AbstractBuilder::blockEnd()
{
    throw NotSupportedException("procEnd is not supported");
}

void AbstractBuilder::emptyStatement()
{
    throw NotSupportedException("emptyStatement is not supported");
}

// The three header expressions are not taken until forEnd, so statements in the body must leave
// them untouched on the stack.
void AbstractBuilder::forBegin()
{
    throw NotSupportedException("forBegin is not supported");
}

void AbstractBuilder::forEnd()
{
    throw NotSupportedException("forEnd is not supported");
}

// Consumes the type at once, leaving iterationEnd nothing to take from either stack.
void AbstractBuilder::iterationBegin(const char*)
{
    throw NotSupportedException("iterationBegin is not supported");
}

void AbstractBuilder::iterationEnd(const char*)
{
    throw NotSupportedException("iterationEnd is not supported");
}

void AbstractBuilder::whileBegin()
{
    throw NotSupportedException("whileBegin is not supported");
}

void AbstractBuilder::whileEnd()
{
    throw NotSupportedException("whileEnd is not supported");
}

// The condition is read after the body here, whereas a while condition waits on the stack beneath
// the body's expressions.
void AbstractBuilder::doWhileBegin()
{
    throw NotSupportedException("doWhileBegin is not supported");
}

void AbstractBuilder::doWhileEnd()
{
    throw NotSupportedException("doWhileEnd is not supported");
}

void AbstractBuilder::ifBegin()
{
    throw NotSupportedException("ifBegin is not supported");
}

void AbstractBuilder::ifElse()
{
    throw NotSupportedException("ifElse is not supported");
}

// The condition has stayed on the stack through the branches; the flag tells an override whether
// one or two statements belong to it.
void AbstractBuilder::ifEnd(bool)
{
    throw NotSupportedException("ifEnd is not supported");
}

void AbstractBuilder::breakStatement()
{
    throw NotSupportedException("breakStatement is not supported");
}

void AbstractBuilder::continueStatement()
{
    throw NotSupportedException("continueStatement is not supported");
}

// Takes its expression at the opening, in contrast to the loops and the if, which wait for their
// end callback.
void AbstractBuilder::switchBegin()
{
    throw NotSupportedException("switchStatement is not supported");
}

void AbstractBuilder::switchEnd()
{
    throw NotSupportedException("switchEnd is not supported");
}

void AbstractBuilder::caseBegin()
{
    throw NotSupportedException("caseBegin is not supported");
}

void AbstractBuilder::caseEnd()
{
    throw NotSupportedException("caseEnd is not supported");
}

void AbstractBuilder::defaultBegin()
{
    throw NotSupportedException("defaultBegin is not supported");
}

void AbstractBuilder::defaultEnd()
{
    throw NotSupportedException("defaultEnd is not supported");
}

void AbstractBuilder::exprStatement()
{
    throw NotSupportedException("exprStatement is not supported");
}

// Without a value there is no operand to take, so an override must test the flag before popping.
void AbstractBuilder::returnStatement(bool)
{
    throw NotSupportedException("returnStatement is not supported");
}

void AbstractBuilder::exprFalse()
{
    throw NotSupportedException("exprFalse is not supported");
}

void AbstractBuilder::exprTrue()
{
    throw NotSupportedException("exprTrue is not supported");
}

void AbstractBuilder::exprId(const char*)
{
    throw NotSupportedException("exprId is not supported");
}

void AbstractBuilder::exprNat(int32_t)
{
    throw NotSupportedException("exprNar is not supported");
}

void AbstractBuilder::exprCallBegin(const char*)
{
    throw NotSupportedException("exprCallBegin is not supported");
}

// For a call with two arguments n is 2, and an override replaces three expressions, the callee
// included, with one.
void AbstractBuilder::exprCallEnd(uint32_t)
{
    throw NotSupportedException("exprCallEnd is not supported");
}

// Also reported for instantiation arguments, so an override cannot assume that a callee lies
// beneath the argument.
void AbstractBuilder::exprArg(uint32_t)
{
    throw NotSupportedException("exprArg is not supported");
}

void AbstractBuilder::exprArray()
{
    throw NotSupportedException("exprArray is not supported");
}

void AbstractBuilder::exprPostIncrement()
{
    throw NotSupportedException("exprPostIncrement is not supported");
}

void AbstractBuilder::exprPreIncrement()
{
    throw NotSupportedException("exprPreIncrement is not supported");
}

void AbstractBuilder::exprPostDecrement()
{
    throw NotSupportedException("exprPostDecrement is not supported");
}

void AbstractBuilder::exprPreDecrement()
{
    throw NotSupportedException("exprPreDecrement is not supported");
}

void AbstractBuilder::exprAssignment(Constants::kind_t)
{
    throw NotSupportedException("exprAssignment is not supported");
}

void AbstractBuilder::exprUnary(Constants::kind_t)
{
    throw NotSupportedException("exprUnary is not supported");
}

// For 1 + 2 * 3 the stack grows to three expressions, the product reduces it to two and the sum to
// one.
void AbstractBuilder::exprBinary(Constants::kind_t)
{
    throw NotSupportedException("exprBinary is not supported");
}

void AbstractBuilder::exprInlineIf()
{
    throw NotSupportedException("exprInlineIf is not supported");
}

void AbstractBuilder::exprComma()
{
    throw NotSupportedException("exprComma is not supported");
}

// The member comes as a name and not as an expression, so just the object is replaced on the
// stack.
void AbstractBuilder::exprDot(const char*)
{
    throw NotSupportedException("exprDot is not supported");
}

void AbstractBuilder::exprDeadlock()
{
    throw NotSupportedException("exprDeadlock is not supported");
}

void AbstractBuilder::instantiationBegin(const char*, const char*)
{
    throw NotSupportedException("instantiationBegin is not supported");
}

void AbstractBuilder::instantiationEnd(const char*, const char*, uint32_t)
{
    throw NotSupportedException("instantiationEnd is not supported");
}

void AbstractBuilder::process(const char*)
{
    throw NotSupportedException("process is not supported");
}

// Replaces the empty default of ParserBuilder with a refusal: a builder derived from here must
// override this to read properties, while one built directly on the interface would ignore them.
void AbstractBuilder::property(Constants::kind_t, int)
{
    throw NotSupportedException("property");
}

void AbstractBuilder::beforeUpdate()
{
    throw NotSupportedException("beforeUpdate");
}

void AbstractBuilder::afterUpdate()
{
    throw NotSupportedException("afterUpdate");
}

// A builder that accepts priority orders needs this together with samePriority and higherPriority,
// as each refuses on its own.
void AbstractBuilder::lowPriority(const char*)
{
    throw NotSupportedException("afterUpdate");
}

void AbstractBuilder::samePriority(const char*)
{
    throw NotSupportedException("afterUpdate");
}

void AbstractBuilder::higherPriority(const char*)
{
    throw NotSupportedException("afterUpdate");
}

} // namespace ORKA
