#pragma once

// The type checker of parsed networks and of single properties.
//
// It reports every fault as an error (and its one warning, "Expression does
// not have any effect") through its context-visitor base, which attaches the
// document path of the construct being checked, and never throws to its
// caller. Besides reporting it writes into the model what the compiled model
// relies on:
//  - the type of every operator expression it accepts (identifiers,
//    literals, lists, member accesses and calls keep their builder types;
//    an expression whose check failed keeps the type it had);
//  - array and record initialisers rebuilt as lists in element and field
//    order, typed with the declared type;
//  - each function's set of written symbols (function_t::changes);
//  - the entry of every constant it visits in the constant valuation.
//
// The checker accepts only array sizes and integer bounds it can compute from
// the model's constants and the parameters of the enclosing template; a size
// or bound that needs a function call, a function parameter or a local
// variable is refused with "Constant expression expected", since the
// compiled model could not evaluate it.
//
// A function result leaves a function only as a plain value: a `return`
// that does not fit the declared result is refused with "Incompatible
// types" at the value, and a call of a function whose result is a clock,
// a channel or an array (givesAValue false) with "Invalid operation for
// type" at the call, wherever the call stands.
//
// In the walk over a network it also refuses, with "Clock bound out of
// range", every clock constraint and clock assignment whose bound is fixed
// before the network runs (constants, constant template parameters) and
// lies outside +-MAX_CLOCK_CONSTANT: such a bound could never enter a zone,
// and the constraint would count as false on every state. Bounds that read
// state variables, select values or function locals are left to the
// evaluation; properties are not judged here.

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modellang/contextvisitor.h"
#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

// A fault of an initialiser: the offending expression and the message. Thrown
// by TypeChecker::checkInitialiser(type_t, expression_t) and caught by its
// callers inside the checker; it never leaves the checker.
class InitialiserException : public std::exception
{
public:
    // Keeps at most 255 characters of `message`.
    InitialiserException(ORKA::expression_t expression, const char* message);
    ORKA::expression_t getExpression() const { return expression; }
    const char* what() const noexcept override { return message; }

private:
    ORKA::expression_t expression;
    char message[256];
};

namespace ORKA {

// The state variables of a network: every non-constant variable of the
// global and template declarations, and every template parameter that is a
// reference or not constant. Filled by TimedAutomataSystem::accept.
class PersistentVariables : public SystemVisitor
{
public:
    void visitVariable(variable_t& variable) override;
    void visitTemplateAfter(template_t& t) override;
    const std::set<symbol_t>& get() const { return variables; }

private:
    std::set<symbol_t> variables;
};

// 0 for a type with URGENT, else 1 with BROADCAST, else 2: a channel can be
// passed for a parameter of no higher capability.
int channelCapability(const type_t& type);

class TypeChecker : public ContextVisitor, public StatementVisitor
{
public:
    // Collects the persistent variables of `system` and types its before- and
    // after-update expressions (reported with the empty path). The walk is
    // the caller's: system->accept(checker), or visitProperty per property.
    // `system` and `handler` (may be null) must outlive the checker.
    TypeChecker(TimedAutomataSystem* system, ErrorHandler* handler);

    // --- The walk over the network.

    // The clock bounds are judged only between these two.
    void visitSystemBefore(TimedAutomataSystem* system) override;
    void visitSystemAfter(TimedAutomataSystem* system) override;

    // Checks a variable of the global or a template's declarations; for a
    // constant, then sets its valuation entry to the checked initialiser.
    void visitVariable(variable_t& variable) override;
    // Enters the template and checks its parameter types; answers true.
    bool visitTemplateBefore(template_t& t) override;
    void visitTemplateAfter(template_t& t) override;
    // Checks the body, then fills the function's change set.
    void visitFunction(function_t& function) override;
    void visitState(state_t& location) override;
    void visitEdge(edge_t& edge) override;
    void visitInstance(instance_t& instance) override;
    // Judges the clock bounds of the process's template that depend on its
    // parameters, under its arguments; each bound is reported once.
    void visitProcess(process_t& process) override;

    // Checks one property: the state formula of A[], E<>, E[] or A<>, or a
    // LEADSTO expression. Requires a side-effect-free constraint.
    virtual void visitProperty(expression_t property);
    // Types one expression; reports only what annotate reports.
    void checkExpression(expression_t expression);

    // --- Declarations, types and initialisers.

    // The declaration context, then the declared type and the initialiser.
    void checkVariableDeclaration(variable_t& variable);
    // Checks the bounds of integer types and the sizes of arrays, through
    // arrays and records. `inRecord`: the type lies inside a record type.
    void checkType(type_t type, bool inRecord);
    // Types `e` and requires an integer computable before the network runs.
    void annotateAndExpectConstantInteger(expression_t e);
    // Checks the variable's initialiser and replaces it by its checked form;
    // reports the first thrown fault and then keeps the initialiser.
    void checkInitialiser(variable_t& variable);
    // The checked form of `init` against `type` (a new list for arrays and
    // records). Throws InitialiserException on the faults that end the check;
    // reports "Unknown field", "Excess elements in intialiser" and "Multiple
    // initialisers for field" directly. `init` must have been annotated.
    expression_t checkInitialiser(type_t type, expression_t init);
    // A new integer literal without position.
    static expression_t makeConstant(int32_t value);

    // --- Expressions.

    // Types `e` and every subexpression, children first; a fault is reported
    // once, at the innermost construct that has it. True when well typed.
    bool annotate(expression_t e);

    // Classification by the base of the expression's type; the empty
    // expression counts as an invariant (and so as guard and constraint).
    static bool isInteger(const expression_t& e);
    static bool isInvariant(const expression_t& e);
    static bool isGuard(const expression_t& e);
    static bool isConstraint(const expression_t& e);
    static bool isClock(const expression_t& e);
    static bool isDiff(const expression_t& e);
    static bool isRecord(const expression_t& e);
    static bool isVoid(const expression_t& e);

    // Whether `e` cannot change a persistent variable.
    bool isSideEffectFree(const expression_t& e) const;
    // Whether `e` may stand left of an assignment.
    bool isLHSValue(const expression_t& e) const;
    // Whether `e` names one variable fixed when the network starts.
    bool isUniqueReference(const expression_t& e) const;
    // The type of a binary operator over operands that are not both
    // integers; the empty type when the combination is refused.
    type_t typeOfBinaryNonInt(const expression_t& left, uint32_t kind,
                              const expression_t& right) const;
    static bool areAssignmentCompatible(const type_t& left, const type_t& right);
    static bool areInlineIfCompatible(const type_t& a, const type_t& b);
    // Number and compatibility of a call's arguments (callee a function).
    void checkFunctionCallArguments(expression_t call);
    // One argument against one parameter type; messages go on `argument`.
    void checkParameterCompatible(const Interpreter& interpreter, type_t parameter,
                                  expression_t argument);

    // --- Function bodies.

    void checkConditionalExpressionInFunction(expression_t e);
    void checkAssignmentExpressionInFunction(expression_t e);
    // Whether a function declared to give `result` may return the typed
    // `value`: nothing but void from a void function, an integer or boolean
    // for int and bool, a record of the same fields for a record; clock,
    // channel and array results take no value.
    static bool isReturnCompatible(const type_t& result, const expression_t& value);
    // Whether a call of a function declared to give `result` can be used:
    // void, int, bool and record results; a clock, channel or array result
    // (through a type name) cannot, and its calls are refused where typed.
    static bool givesAValue(const type_t& result);

    int visitEmptyStatement(EmptyStatement* stat) override;
    int visitExprStatement(ExprStatement* stat) override;
    int visitForStatement(ForStatement* stat) override;
    int visitIterationStatement(IterationStatement* stat) override;
    int visitWhileStatement(WhileStatement* stat) override;
    int visitDoWhileStatement(DoWhileStatement* stat) override;
    // Checks the types and initialisers of the block's variables, then its
    // statements.
    int visitBlockStatement(BlockStatement* stat) override;
    // Switch, case and default stand in the frame of the enclosing block,
    // whose variables were checked already: only a frame of their own is
    // checked, then their statements.
    int visitSwitchStatement(SwitchStatement* stat) override;
    int visitCaseStatement(CaseStatement* stat) override;
    int visitDefaultStatement(DefaultStatement* stat) override;
    int visitIfStatement(IfStatement* stat) override;
    int visitBreakStatement(BreakStatement* stat) override;
    int visitContinueStatement(ContinueStatement* stat) override;
    // A value must fit the function's declared result (isReturnCompatible):
    // "Incompatible types" on the value otherwise.
    int visitReturnStatement(ReturnStatement* stat) override;

private:
    // The type check of one node whose children are well typed.
    bool checkNode(expression_t& e);
    bool checkArrayIndex(expression_t& e);
    // The count of a shift (`kind` BIT_LSHIFT or BIT_RSHIFT, or the compound
    // assignments of the two): a count whose constant value is negative
    // has no shift, "Left shift count is negative" or "Right shift count
    // is negative" on the count, and fails.
    bool checkShiftCount(const expression_t& count, Constants::kind_t kind);
    // The bounds of an integer type (checkType of INT).
    void checkIntegerBounds(const type_t& type, bool inRecord);
    // The interpreter over the network's constant valuation.
    const Interpreter& constants();
    // Sets a constant's valuation entry, keeping the interpreter current.
    void setConstantValue(const symbol_t& constant, const expression_t& value);
    // Whether `e` can be computed from the network's constants and the
    // parameters of the current template.
    bool isComputable(const expression_t& e);
    // An integer term of a clock bound: added, or subtracted when negated.
    using BoundTerm = std::pair<expression_t, bool>;
    // A clock bound that depends on the parameters of its template.
    struct ParameterBound
    {
        const template_t* templ; // whose processes judge it
        std::string path;        // of its label, for the report
        expression_t at;         // the constraint or assignment reported
        std::vector<BoundTerm> terms;
        bool reported;
    };
    // The bound of a typed clock constraint or clock assignment `e` as the
    // compiled model computes it, as terms; false for any other node.
    static bool clockBoundTerms(const expression_t& e, std::vector<BoundTerm>& terms);
    // The sum of the terms in wrapping 32-bit arithmetic; throws
    // InterpreterException when a term has no value under `interpreter`.
    static int32_t sumOfTerms(const Interpreter& interpreter, const std::vector<BoundTerm>& terms);
    // Reports `e` (of checkNode, well typed) when its clock bound is fixed
    // before the network runs and out of range; records it for visitProcess
    // when that needs the template's arguments.
    void checkClockBound(const expression_t& e);
    // The block's variables, when `frame` is not the enclosing block's.
    void checkFrame(const frame_t& frame);
    int visitBlockBody(BlockStatement* block);
    int visitSubStatement(Statement* stat);

    TimedAutomataSystem* system;
    PersistentVariables persistentVariables;
    const template_t* currentTemplateRecord;
    frame_t enclosingFrame; // of the block being walked
    type_t returnType;      // of the function being walked; empty outside one
    Interpreter constantInterpreter;
    bool constantInterpreterStale;
    // Whether each constant's initialiser is computable, as found so far.
    std::map<symbol_t, bool> computableConstants;
    bool inNetworkWalk;                          // between visitSystemBefore and visitSystemAfter
    std::vector<ParameterBound> parameterBounds; // of the walk so far
};

} // namespace ORKA
