#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "modellang/constants.h"
#include "modellang/error.h"

namespace ORKA {

// A builder callback that the builder does not support. Not caught by the
// readers: it ends the load and reaches the caller of the loading entry point.
class NotSupportedException : public std::exception
{
public:
    explicit NotSupportedException(const char* message) : message(message) { }
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

// The callbacks through which the text parser and the XML reader report, in
// reading order, what they read.
//
// Contract shared by all readers:
// - setErrorHandler comes before any other callback; the text parser calls
//   setPosition with the span of the construct before each callback but
//   property and quit, and records a TypeException thrown by the callback as
//   an error at that span, then goes on.
// - Expressions come in postfix order (operands before their operator) and
//   stay on the builder's expression stack; "E: n" below is the number of
//   expressions a callback takes, "T: n" the number of type entries. The
//   readers leave these operands for a correct text; after a syntax error a
//   callback may find fewer, and a builder must then stay safe.
// - A type is reported once per declaration, before its declarators, and is
//   taken away by the matching ...End callback.
// - Brackets nest: declFuncBegin/End, procBegin/End, procEdgeBegin/End,
//   blockBegin/End, switchBegin/End, caseBegin/End, defaultBegin/End,
//   iterationBegin/End, instantiationBegin/End, and the loops and if with
//   their body (one statement) between Begin and End.
// Names are NUL-terminated and never null; a builder copies what it keeps.
class ParserBuilder
{
public:
    virtual ~ParserBuilder() { }

    // The handler to which the builder records errors; before any callback.
    virtual void setErrorHandler(ErrorHandler* handler) = 0;
    // The span of the construct about to be reported.
    virtual void setPosition(const position_t& position) = 0;
    // Asked by the scanner for each identifier that is no live keyword; true
    // makes it a type-name token.
    virtual bool isType(const char* name) = 0;

    // Types and declarations.
    // prefix: 0 none, 1 const, 2 urgent, 4 broadcast, 6 urgent broadcast,
    // 8 meta. E: the range bounds (0, 1 or 2, lower first); makes a type.
    virtual void typeName(int prefix, const char* name, int range) = 0;
    // T: one per field; makes a type.
    virtual void typeStruct(int prefix, uint32_t fields) = 0;
    // E: the array sizes; adds one field below the field type.
    virtual void structField(const char* name, uint32_t dim) = 0;
    // T: 1 (the field type).
    virtual void structFieldEnd() = 0;
    // E: the array sizes.
    virtual void declTypeDef(const char* name, uint32_t dim) = 0;
    // T: 1.
    virtual void declTypeDefEnd() = 0;
    // E: the array sizes, then the initialiser when hasInit.
    virtual void declVar(const char* name, uint32_t dim, bool hasInit) = 0;
    // T: 1.
    virtual void declVarEnd() = 0;
    // E: the elements; makes one list expression.
    virtual void declInitialiserList(uint32_t num) = 0;
    // Annotates the top expression with its field name ("" for none).
    virtual void declFieldInit(const char* name) = 0;
    // E: the guard (when hasGuard) and the measure.
    virtual void declProgress(bool hasGuard) = 0;
    // E: the array sizes.
    virtual void declParameter(const char* name, bool reference, uint32_t dim) = 0;
    // T: 1.
    virtual void declParameterEnd() = 0;
    // After return type and parameters, before the body. T: 1 (return type).
    virtual void declFuncBegin(const char* name, uint32_t n) = 0;
    virtual void declFuncEnd() = 0;

    // Templates, locations and edges.
    virtual void procBegin(const char* name, uint32_t n) = 0;
    virtual void procEnd() = 0;
    // E: 1 (the invariant) when hasInvariant.
    virtual void procState(const char* name, bool hasInvariant) = 0;
    virtual void procStateCommit(const char* name) = 0;
    virtual void procStateUrgent(const char* name) = 0;
    virtual void procStateInit(const char* name) = 0;
    virtual void procEdgeBegin(const char* from, const char* to) = 0;
    virtual void procEdgeEnd(const char* from, const char* to) = 0;
    // T: 1.
    virtual void procSelect(const char* id) = 0;
    // E: 1.
    virtual void procGuard() = 0;
    // E: 1 (the channel).
    virtual void procSync(Constants::synchronisation_t type) = 0;
    // E: 1.
    virtual void procUpdate() = 0;

    // Statements.
    virtual void blockBegin() = 0;
    virtual void blockEnd() = 0;
    virtual void emptyStatement() = 0;
    virtual void forBegin() = 0;
    // E: 3 (initialiser, condition, step).
    virtual void forEnd() = 0;
    // T: 1.
    virtual void iterationBegin(const char* name) = 0;
    virtual void iterationEnd(const char* name) = 0;
    virtual void whileBegin() = 0;
    // E: 1.
    virtual void whileEnd() = 0;
    virtual void doWhileBegin() = 0;
    // E: 1.
    virtual void doWhileEnd() = 0;
    virtual void ifBegin() = 0;
    virtual void ifElse() = 0;
    // E: 1 (the condition).
    virtual void ifEnd(bool hasElse) = 0;
    virtual void breakStatement() = 0;
    virtual void continueStatement() = 0;
    // E: 1.
    virtual void switchBegin() = 0;
    virtual void switchEnd() = 0;
    // E: 1.
    virtual void caseBegin() = 0;
    virtual void caseEnd() = 0;
    virtual void defaultBegin() = 0;
    virtual void defaultEnd() = 0;
    // E: 1.
    virtual void exprStatement() = 0;
    // E: 1 when hasValue.
    virtual void returnStatement(bool hasValue) = 0;

    // Expressions. Leaves make one expression; operators take their operands
    // and make one.
    virtual void exprFalse() = 0;
    virtual void exprTrue() = 0;
    virtual void exprId(const char* varName) = 0;
    virtual void exprNat(int32_t value) = 0;
    // Makes the callee.
    virtual void exprCallBegin(const char* name) = 0;
    // E: the callee and n arguments.
    virtual void exprCallEnd(uint32_t n) = 0;
    // After each argument of a call or an instantiation, index from 0.
    virtual void exprArg(uint32_t n) = 0;
    // E: 2.
    virtual void exprArray() = 0;
    // E: 1.
    virtual void exprPostIncrement() = 0;
    virtual void exprPreIncrement() = 0;
    virtual void exprPostDecrement() = 0;
    virtual void exprPreDecrement() = 0;
    // kind 40 to 50. E: 2.
    virtual void exprAssignment(Constants::kind_t op) = 0;
    // kind PLUS, MINUS, NOT or RATE. E: 1.
    virtual void exprUnary(Constants::kind_t unaryop) = 0;
    // kind 0 to 13 or 20 to 25. E: 2.
    virtual void exprBinary(Constants::kind_t binaryop) = 0;
    // E: 3.
    virtual void exprInlineIf() = 0;
    // E: 2.
    virtual void exprComma() = 0;
    // E: 1.
    virtual void exprDot(const char* member) = 0;
    virtual void exprDeadlock() = 0;

    // Instantiations and the system line.
    virtual void instantiationBegin(const char* name, const char* templateName) = 0;
    // E: the arguments.
    virtual void instantiationEnd(const char* name, const char* templateName,
                                  uint32_t arguments) = 0;
    virtual void process(const char* name) = 0;
    // After a whole model.
    virtual void done() = 0;

    // Properties: made without position and outside the TypeException
    // handler.
    virtual void quit() { }
    // kind EF, EG, AF, AG or LEADSTO; line of the property's first symbol.
    // E: 1, or 2 for LEADSTO.
    virtual void property(Constants::kind_t kind, int line)
    {
        (void)kind;
        (void)line;
    }

    // E: 1.
    virtual void beforeUpdate() = 0;
    // E: 1.
    virtual void afterUpdate() = 0;

    // Priority orders, from the lowest level up.
    virtual void lowPriority(const char* name) = 0;
    virtual void samePriority(const char* name) = 0;
    virtual void higherPriority(const char* name) = 0;
};

// The base of every builder: keeps the error handler and the position, says
// no to isType and isLocation, ignores done and quit, and refuses every other
// callback with NotSupportedException naming it.
class AbstractBuilder : public ParserBuilder
{
public:
    AbstractBuilder() { }

    void setErrorHandler(ErrorHandler* handler) override;
    void setPosition(const position_t& position) override;
    bool isType(const char* name) override;

    void typeName(int prefix, const char* name, int range) override;
    void typeStruct(int prefix, uint32_t fields) override;
    void structField(const char* name, uint32_t dim) override;
    void structFieldEnd() override;
    void declTypeDef(const char* name, uint32_t dim) override;
    void declTypeDefEnd() override;
    void declVar(const char* name, uint32_t dim, bool hasInit) override;
    void declVarEnd() override;
    void declInitialiserList(uint32_t num) override;
    void declFieldInit(const char* name) override;
    void declProgress(bool hasGuard) override;
    void declParameter(const char* name, bool reference, uint32_t dim) override;
    void declParameterEnd() override;
    void declFuncBegin(const char* name, uint32_t n) override;
    void declFuncEnd() override;
    void procBegin(const char* name, uint32_t n) override;
    void procEnd() override;
    void procState(const char* name, bool hasInvariant) override;
    void procStateCommit(const char* name) override;
    void procStateUrgent(const char* name) override;
    void procStateInit(const char* name) override;
    void procEdgeBegin(const char* from, const char* to) override;
    void procEdgeEnd(const char* from, const char* to) override;
    void procSelect(const char* id) override;
    void procGuard() override;
    void procSync(Constants::synchronisation_t type) override;
    void procUpdate() override;
    void blockBegin() override;
    void blockEnd() override;
    void emptyStatement() override;
    void forBegin() override;
    void forEnd() override;
    void iterationBegin(const char* name) override;
    void iterationEnd(const char* name) override;
    void whileBegin() override;
    void whileEnd() override;
    void doWhileBegin() override;
    void doWhileEnd() override;
    void ifBegin() override;
    void ifElse() override;
    void ifEnd(bool hasElse) override;
    void breakStatement() override;
    void continueStatement() override;
    void switchBegin() override;
    void switchEnd() override;
    void caseBegin() override;
    void caseEnd() override;
    void defaultBegin() override;
    void defaultEnd() override;
    void exprStatement() override;
    void returnStatement(bool hasValue) override;
    void exprFalse() override;
    void exprTrue() override;
    void exprId(const char* varName) override;
    void exprNat(int32_t value) override;
    void exprCallBegin(const char* name) override;
    void exprCallEnd(uint32_t n) override;
    void exprArg(uint32_t n) override;
    void exprArray() override;
    void exprPostIncrement() override;
    void exprPreIncrement() override;
    void exprPostDecrement() override;
    void exprPreDecrement() override;
    void exprAssignment(Constants::kind_t op) override;
    void exprUnary(Constants::kind_t unaryop) override;
    void exprBinary(Constants::kind_t binaryop) override;
    void exprInlineIf() override;
    void exprComma() override;
    void exprDot(const char* member) override;
    void exprDeadlock() override;
    void instantiationBegin(const char* name, const char* templateName) override;
    void instantiationEnd(const char* name, const char* templateName, uint32_t arguments) override;
    void process(const char* name) override;
    void done() override;
    void quit() override;
    void property(Constants::kind_t kind, int line) override;
    void beforeUpdate() override;
    void afterUpdate() override;
    void lowPriority(const char* name) override;
    void samePriority(const char* name) override;
    void higherPriority(const char* name) override;

    // Whether a name is a location of the template being read; no here.
    virtual bool isLocation(const char* name);

protected:
    // Not owned; set by setErrorHandler before it is needed.
    ErrorHandler* errorHandler = nullptr;
    // The span of the construct being reported; builders stamp it on what
    // they create.
    position_t position;
};

} // namespace ORKA
