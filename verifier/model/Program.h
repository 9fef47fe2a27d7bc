#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/DirectCode.h"
#include "verifier/model/Expression.h"
#include "verifier/model/VariableTable.h"

class PublicState;

// The bytecode of one model: a flat array of 32-bit words run by a stack
// machine, with the source line of every word. Code reads and writes the
// model's data only through the Variables of the table, whose indices are
// the references it pushes, so one program serves every state.
//
// The compiler emits only code that stays within the stack discipline, the
// code and the table: those are not checked (asserted in debug builds).
class Program : public base::Object
{
public:
    explicit Program(const base::Pointer<VariableTable>& table);

    const base::Pointer<VariableTable>& getTable() const { return table; }

    // Appends `word` with its source line; answers its address.
    int add(int line, int word);
    // Appends n words 0 with the line, to be patched; answers the address
    // of the first (the current size when n is 0).
    int skip(int line, int n);
    // The word at `address` (< size()), for patching. Valid until the next
    // add or skip.
    int32_t* get(int address);
    int32_t* operator[](int address) { return get(address); }
    int size() const { return static_cast<int>(code.size()); }
    // The word at `address` (< size()).
    int32_t wordAt(int address) const { return code[static_cast<std::size_t>(address)]; }
    // The source line recorded with the word at `address`.
    int lineOf(int address) const;

    // Runs from `start` until halt and answers the top of the stack then.
    // Failures throw CannotEvaluateExpression with the line of the failing
    // instruction; effects on the state made before stay. A word that is no
    // opcode throws Bug "Unsupported operation".
    //
    // The operand stack grows as a run needs (a model's chain of calls has
    // no fixed depth) and is kept for later runs, so that runs allocate
    // nothing once warm.
    int run(PublicState* state, int start);

    // Every instruction as "<address>: <mnemonic>[<operand>]", one a line.
    void print(std::ostream& out) const;

private:
    friend class DirectCode; // shares the compound copy

    // The run loop on the operand stack `operands` (slot 0 set to 0).
    int execute(std::vector<int32_t>& operands, PublicState* state, int start);
    // Grows `operands` so that slots up to `top` exist.
    static void reserveStack(std::vector<int32_t>& operands, std::size_t top);
    // assignN: copies `source` into `target` leaf by leaf; false at the first
    // refused leaf, earlier leaves keeping their new values.
    static bool copyCompound(PublicState* state, Variable* target, const Variable* source);

    base::Pointer<VariableTable> table;
    std::vector<int32_t> code;
    std::vector<int32_t> lines;
    std::vector<int32_t> stack; // slot 0 holds 0 and is never written
    bool running = false;       // a nested run gets its own stack
};

// An expression that runs a program from one start address: on state
// blocks through its direct form where the code has one (decoded at the
// first evaluation), else through the interpreter.
class ProgramExpression : public Expression
{
public:
    ProgramExpression(const base::Pointer<Program>& program, int start)
        : program(program), start(start)
    {
    }
    const base::Pointer<Program>& getProgram() const { return program; }
    int getStart() const { return start; }
    // Visits nothing: bytecode is an opaque leaf to visitors.
    void accept(ExpressionVisitor&) override {}
    int evaluate(PublicState* state) const override;
    // Whether evaluations on state blocks take the direct form (decodes it
    // when not done yet).
    bool hasDirectForm() const;
    // True, with the value, when the expression is a constant in its direct
    // form (decodes it when not done yet).
    bool isConstant(int32_t& value) const { return hasDirectForm() && direct.isConstant(value); }

private:
    base::Pointer<Program> program;
    int32_t start;
    mutable bool decoded = false;
    mutable DirectCode direct;
};

// True, with the value, when every evaluation of the expression on any
// state answers that value without reading or changing the state and
// without failing: a Constant, or bytecode that only pushes a constant.
// Program code must be complete (see DirectCode::decode).
bool isConstantExpression(const Expression* expression, int32_t& value);
