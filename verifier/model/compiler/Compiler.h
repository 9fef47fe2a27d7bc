#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/Pointer.h"
#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"
#include "verifier/model/code/Opcode.h"

class Program;
class ProgramExpression;
class Variable;
class VariableTable;

// Turns typed expressions, function bodies and initialisers of a checked
// model into bytecode appended to one Program, and hands out entry points.
// Names resolve in `scope` of the variable tree; parameters and locals of
// functions are added there. Relies on the type checker: left values,
// operand shapes and argument counts are not checked again. Every failure
// is a Bug and ends the compilation of the model, but for expressions
// nested too deeply (RuntimeError, see NestingGuard).
//
// Functions are compiled without recursion: their parameters and locals are
// single variables per function. A call evaluates all its arguments before
// it stores any of them, so a call inside an argument of a call of the same
// function leaves the outer arguments intact.
class Compiler : public ORKA::StatementVisitor
{
public:
    // `program`, `table` and `interpreter` must be non-null; the interpreter
    // (array sizes, integer ranges) and the scope must outlive the compiler.
    Compiler(Program* program, VariableTable* table, ORKA::Interpreter* interpreter,
             Variable* scope);
    ~Compiler() override;

    // --- Words. Every word added carries the current line.
    void setCurrentLine(int line) { currentLine = line; }
    Compiler& add(int word);
    Compiler& add(Opcode op) { return add(word(op)); }
    // Appends n zero words; the address of the first (the size when n = 0).
    int skip(int n);
    // Patches the word at an address that was added before.
    Compiler& set(int address, int word);
    Compiler& set(int address, Opcode op) { return set(address, word(op)); }
    // The address the next word will get.
    int last() const;

    // --- Entry points: the code of one expression followed by halt.
    // A left value (an update) runs to its reference, which callers ignore.
    base::Pointer<ProgramExpression> compileExpression(ORKA::expression_t e);
    // Runs to the value of `e`.
    base::Pointer<ProgramExpression> compileValue(ORKA::expression_t e);
    // Runs the initialisers of every variable of `frame` (and of the
    // processes declared in it) in declaration order.
    base::Pointer<ProgramExpression> compileFrameInitialisation(ORKA::frame_t frame);

    // Compiles a function body at last() and adds the function's Variable
    // (its value: that address) under the scope.
    void addFunction(ORKA::function_t& function);
    // A parameter, local or iterator of the given type under `parent` (no
    // parent when null): a Variable, or a container with its elements and
    // fields. Throws Bug "Invalid variable type" for any other type.
    Variable* addVariable(Variable* parent, ORKA::type_t type, std::string name,
                          ORKA::symbol_t symbol);

    // --- Code of expressions. addExpression leaves one element on the stack
    // and answers whether it is a reference (true) or a value (false).
    bool addExpression(ORKA::expression_t e);
    // Leaves a value.
    void addValue(ORKA::expression_t e);
    // For an expression that leaves a reference.
    void addRef(ORKA::expression_t e);
    // Stores `e` (a list: element by element) into `v`; the stack is unchanged.
    void addInitialiser(Variable* v, ORKA::expression_t e);
    // Stores the default value of `type` into `v`: 0, or the lower bound
    // of a range without 0; the stack is unchanged.
    void addDefaultInitialiser(Variable* v, ORKA::type_t type);
    // The initialisers of the frame's variables in the scope; `arguments`
    // binds template parameters to the process's arguments.
    void addFrameInitialisation(ORKA::frame_t frame,
                                const std::map<ORKA::symbol_t, ORKA::expression_t>& arguments);
    // Leaves 1 when the state's zone meets x - y < c (strict) or x - y <= c,
    // with c negated when `negate` is set. Empty clocks stand for the
    // reference clock, an empty bound for 0.
    void addClockExpr(ORKA::expression_t x, ORKA::expression_t y, bool negate, ORKA::expression_t c,
                      bool strict);

    // --- Statements of function bodies; each answers 0.
    int visitEmptyStatement(ORKA::EmptyStatement* stat) override;
    int visitExprStatement(ORKA::ExprStatement* stat) override;
    int visitForStatement(ORKA::ForStatement* stat) override;
    int visitIterationStatement(ORKA::IterationStatement* stat) override;
    int visitWhileStatement(ORKA::WhileStatement* stat) override;
    int visitDoWhileStatement(ORKA::DoWhileStatement* stat) override;
    int visitBlockStatement(ORKA::BlockStatement* stat) override;
    int visitSwitchStatement(ORKA::SwitchStatement* stat) override;
    int visitCaseStatement(ORKA::CaseStatement* stat) override;
    int visitDefaultStatement(ORKA::DefaultStatement* stat) override;
    int visitIfStatement(ORKA::IfStatement* stat) override;
    int visitBreakStatement(ORKA::BreakStatement* stat) override;
    int visitContinueStatement(ORKA::ContinueStatement* stat) override;
    int visitReturnStatement(ORKA::ReturnStatement* stat) override;

private:
    void addLine(ORKA::expression_t e);
    void addPush(int value);
    Variable* resolve(ORKA::expression_t identifier) const;
    // A clock comparison inside integer code, compiled to cexpr tests.
    void addClockCondition(ORKA::expression_t e);
    bool addInlineIf(ORKA::expression_t e);
    // == and != of two records: every leaf pair compared.
    void addRecordComparison(ORKA::expression_t e);
    void addLeafComparisons(ORKA::type_t type, std::vector<int>& path, const Variable* left,
                            const Variable* right);
    void addCall(ORKA::expression_t e);
    // A Variable of the whole 32-bit range with no name, symbol or parent.
    Variable* addTemporary();

    base::Pointer<Program> program;
    base::Pointer<VariableTable> table;
    Variable* scope;
    ORKA::Interpreter* interpreter;
    int currentLine = 0;
    // The container a function returning a record fills while its body is
    // compiled; null elsewhere.
    Variable* result = nullptr;
    // Levels of addExpression now running.
    int nesting = 0;
};
