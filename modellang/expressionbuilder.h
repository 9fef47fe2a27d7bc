#pragma once

// The builder that turns the parser's expression callbacks into typed
// expression trees on a stack, resolving names in its current scope.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "modellang/abstractbuilder.h"
#include "modellang/expression.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

namespace ORKA {

// Leaf callbacks push one expression; operator callbacks take their operands
// from the top and push one result. Every node carries the current position.
// Faults of the text are reported by throwing TypeException (the parser
// records it) or recorded on the error handler, always leaving the stack in
// the shape the parser expects.
//
// After a syntax error the parser may announce operands it never pushed.
// The builder then never reads past its stack: a missing operand of an
// operator is taken as the constant 0, and a call or instantiation takes
// only the arguments pushed after its opening callback. Such texts already
// carry a syntax error, so nothing further is reported for them.
class ExpressionBuilder : public AbstractBuilder
{
public:
    // The expression stack; its back is the top.
    class ExpressionFragments : public std::vector<expression_t>
    {
    public:
        // Removes the n topmost expressions, or all when fewer are there.
        void pop(size_t n);
    };

    // Empty stack; names resolve in the global declarations of `system`,
    // which must outlive the builder.
    explicit ExpressionBuilder(TimedAutomataSystem* system);
    ~ExpressionBuilder() override;
    ExpressionBuilder(const ExpressionBuilder&) = delete;
    ExpressionBuilder& operator=(const ExpressionBuilder&) = delete;

    // The stack itself, for the caller to read or take the results.
    ExpressionFragments& getExpressions() { return fragments; }

    // A new CONSTANT_VALUE of type INT at the current position.
    expression_t makeConstant(int32_t value);

    // The parser calls this at the start of every parse: calls never span
    // two texts, so the marks of calls left open by an earlier text go.
    void setErrorHandler(ErrorHandler* handler) override;

    // True when `name` resolves to a type name (base NTYPE).
    bool isType(const char* name) override;

    // Push the constant 0, 1, n or the deadlock predicate.
    void exprFalse() override;
    void exprTrue() override;
    void exprNat(int32_t value) override;
    void exprDeadlock() override;
    // Pushes the identifier of the resolved symbol. An unknown name pushes
    // the constant 0 and throws "Unknown identifier: %s"; a symbol whose
    // type may not be an operand (function, template, location, type name,
    // ...) stays pushed and throws "Identifier of this type cannot be
    // referenced in an expression".
    void exprId(const char* varName) override;
    // Pushes the callee's identifier (the empty symbol when unknown, then
    // throws "Unknown identifier: %s").
    void exprCallBegin(const char* name) override;
    // Replaces the callee and its arguments by a FUNCALL typed with the
    // function's result type (VOID_TYPE for a callee that is no function),
    // or by the constant 0 when the callee was unknown.
    void exprCallEnd(uint32_t n) override;
    // Does nothing.
    void exprArg(uint32_t n) override;
    // ARRAY_INDEX typed as the element type of an array, else UNKNOWN.
    void exprArray() override;
    // The increments and decrements, typed as their operand.
    void exprPostIncrement() override;
    void exprPreIncrement() override;
    void exprPostDecrement() override;
    void exprPreDecrement() override;
    // Typed as the target.
    void exprAssignment(Constants::kind_t op) override;
    // PLUS makes no node; MINUS makes UNARY_MINUS; other kinds a node of
    // that kind. Typed UNKNOWN.
    void exprUnary(Constants::kind_t unaryop) override;
    // Typed UNKNOWN; the type checker sets the final type.
    void exprBinary(Constants::kind_t binaryop) override;
    // INLINEIF over condition, then, else; typed as the then branch.
    void exprInlineIf() override;
    // COMMA typed as its right operand.
    void exprComma() override;
    // Member access on a record or process. Records "This is not a
    // structure" or "%s has no member named %s" (index -1, type UNKNOWN);
    // a location member is typed INT.
    void exprDot(const char* member) override;

    // True when `name` resolves to a symbol whose type is LOCATION itself.
    bool isLocation(const char* name) override;
    // Whether a property may name processes; false here.
    virtual bool allowProcessReferences();

protected:
    // Looks `name` up in the current scope, then its ancestors.
    bool resolve(const char* name, symbol_t& out) const;
    // Makes sure at least n expressions are on the stack, adding the
    // constant 0 at the bottom for each missing one.
    void requireOperands(size_t n);
    // Takes the top expression off the stack (the constant 0 when empty).
    expression_t takeTop();

    ExpressionFragments fragments;
    TimedAutomataSystem* system;
    frame_t frame; // current scope

private:
    // Where a call's callee was pushed; valid while that slot still holds it.
    struct CallMark
    {
        size_t depth;
        expression_t callee;
    };
    // The stack index of the innermost open call's callee, dropping marks
    // whose callee is no longer where it was pushed; false when none.
    bool findCallee(size_t& depth);

    std::vector<CallMark> calls;
};

} // namespace ORKA
