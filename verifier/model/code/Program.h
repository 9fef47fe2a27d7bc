#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/code/DirectCode.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/code/VariableTable.h"

class ProgramExpression;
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

    // Steps one run may take before it is refused. A step is one word of
    // code run (an instruction, an operand); a value a compound assignment
    // copies is COPY_STEPS, about the work of an assignment statement. Far
    // beyond what the code of any sensible model needs (a guard taking that
    // many would make every search hopeless), yet small enough that code
    // which never ends is refused within about a second, whatever its loops
    // hold.
    static constexpr uint64_t DEFAULT_STEP_BUDGET = uint64_t{1} << 28;
    static constexpr uint64_t COPY_STEPS = 8;

    // Records that the code in [start, end) is the body of the function
    // `name`, for the message of a run that does not terminate. Bodies are
    // recorded in increasing address order and do not overlap.
    void nameFunction(int start, int end, std::string name);
    // The function whose body holds `address`, or null.
    const std::string* functionAt(int address) const;

    // Budget of every later run (from 1 to MAX_STEP_BUDGET);
    // DEFAULT_STEP_BUDGET until set.
    static constexpr uint64_t MAX_STEP_BUDGET = uint64_t{1} << 62;
    void setStepBudget(uint64_t steps);
    uint64_t getStepBudget() const { return stepBudget; }

    // Runs from `start` until halt and answers the top of the stack then.
    // What each instruction computes is defined once for this interpreter
    // and the direct form (ValueOperations.h, ClockCondition.h,
    // VariableOperations.h, StepCredit.h). Failures throw
    // CannotEvaluateExpression with the line of the failing instruction;
    // effects on the state made before stay. A word that is no opcode
    // throws Bug "Unsupported operation".
    //
    // Steps are charged only where control goes back or away, so that
    // straight code costs nothing: a backward jump taken, a call and a
    // return each charge the words from their block's first (the start, or
    // where the last charge point led) up to and including their own, and
    // COPY_STEPS for every value compound assignments copied since. The
    // words a forward jump skips count with their block; what runs after
    // the last charge point, up to halt, does not count. A charge point at
    // which the total exceeds the budget throws RuntimeError "Function f
    // did not terminate within N steps", f the function holding it (the
    // callee for a call), N the budget, or "Evaluation did not terminate
    // within N steps" outside every function. Unlike an evaluation failure,
    // no component takes it for a false condition.
    //
    // The operand stack grows as a run needs (a model's chain of calls has
    // no fixed depth) and is kept for later runs, so that runs allocate
    // nothing once warm.
    int run(PublicState* state, int start);

    // Every instruction as "<address>: <mnemonic>[<operand>]", one a line.
    void print(std::ostream& out) const;

    // Settles the table's declared constants (VariableTable::settleConstants;
    // the model's initialisation code must have run to its end) and has
    // every expression of this program decoded before decoded anew at its
    // next use, so that from then on its direct form reads them as
    // literals. Allocates.
    void settleConstants();

private:
    friend class DirectCode;        // decodes the function bodies
    friend class ProgramExpression; // its direct form read unsettled constants

    // The run loop on the operand stack `operands` (slot 0 set to 0).
    int execute(std::vector<int32_t>& operands, PublicState* state, int start);
    // Grows `operands` so that slots up to `top` exist.
    static void reserveStack(std::vector<int32_t>& operands, std::size_t top);

    struct FunctionBody
    {
        int start;
        int end;
        std::string name;
    };

    base::Pointer<VariableTable> table;
    std::vector<FunctionBody> functions; // by increasing start
    uint64_t stepBudget = DEFAULT_STEP_BUDGET;
    std::vector<int32_t> code;
    std::vector<int32_t> lines;
    std::vector<int32_t> stack; // slot 0 holds 0 and is never written
    bool running = false;       // a nested run gets its own stack
    // Expressions decoded while the table had unsettled constants.
    std::unordered_set<const ProgramExpression*> decodedUnsettled;
};

// An expression that runs a program from one start address: on state
// blocks through its direct form where the code has one (decoded at the
// first evaluation), else through the interpreter.
class ProgramExpression : public Expression
{
public:
    ProgramExpression(const base::Pointer<Program>& program, int start)
        : program(program), start(start)
    { }
    ProgramExpression(const ProgramExpression&) = delete;
    ProgramExpression& operator=(const ProgramExpression&) = delete;
    ~ProgramExpression() override;
    int getStart() const { return start; }
    const base::Pointer<Program>& getProgram() const { return program; }
    // Visits nothing: bytecode is an opaque leaf to visitors.
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override;
    // Whether evaluations on state blocks take the direct form (decodes it
    // when not done yet).
    bool hasDirectForm() const;
    // True, with the value, when the expression is a constant in its direct
    // form (decodes it when not done yet).
    bool isConstant(int32_t& value) const { return hasDirectForm() && direct.isConstant(value); }
    // See DirectCode::changesNothing (decodes the direct form when not done
    // yet); false without a direct form.
    bool changesNothing() const { return hasDirectForm() && direct.changesNothing(); }
    // See DirectCode::readsOnlyLocations (decodes the direct form when not
    // done yet); false without a direct form.
    bool readsOnlyLocations(std::vector<DirectCode::LocationTest>& tests) const
    {
        return hasDirectForm() && direct.readsOnlyLocations(tests);
    }

private:
    friend class Program; // has it decoded anew once the constants settle

    void decodeDirectForm() const;

    base::Pointer<Program> program;
    int32_t start;
    mutable bool decoded = false;
    mutable bool decodedUnsettled = false; // listed in the program's decodedUnsettled
    mutable DirectCode direct;
};

// True, with the value, when every evaluation of the expression on any
// state answers that value without reading or changing the state and
// without failing: a Constant, bytecode that only pushes a constant, or a
// Product whose factors are such expressions (a negated bound). Program
// code must be complete (see DirectCode::decode).
bool isConstantExpression(const Expression* expression, int32_t& value);

// True when an evaluation of the expression changes nothing and cannot
// fail, so that one whose value is not used may be left out: a Constant,
// or bytecode whose direct form changes nothing. Program code must be
// complete (see DirectCode::decode).
bool changesNothing(const Expression* expression);

// True when every evaluation of the expression on a state block reads
// nothing but location words and constants, changes nothing and cannot
// fail: Constants, negations of such expressions, and bytecode whose direct
// form does so. The location comparisons it makes are appended to `tests`
// (repeats possible); two states that agree on all of them get the same
// value. Program code must be complete (see DirectCode::decode). Allocates.
bool readsOnlyLocations(const Expression* expression, std::vector<DirectCode::LocationTest>& tests);
