/*
 * Runs bytecode on a state with a stack machine and lets expressions take a pre-decoded form where
 * there is one. Code is assembled as words, each with its source line, at addresses that jumps and
 * calls use. evaluate() asks for the direct form, decoded at the first request, and runs it when
 * the state is a global one; otherwise run() interprets from the expression's start to its halt. A
 * decode made before the constants settle is provisional: settleConstants() makes such expressions
 * decode again. The functions at the end fold or classify expressions without needing a state.
 */
#include "verifier/model/code/Program.h"

#include <algorithm>
#include <cassert>
#include <ostream>

#include "modellang/wrappingarithmetic.h"
#include "verifier/model/code/ClockCondition.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/StepCredit.h"
#include "verifier/model/code/ValueOperations.h"
#include "verifier/model/code/VariableOperations.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/PublicState.h"

namespace {

// Words the stack starts with; it grows beyond when a run needs more.
constexpr std::size_t initialStackSize = 1024;

// Operands each opcode takes from the stack, for the debug checks of the
// code the compiler emits.
[[maybe_unused]] constexpr uint8_t operandsTaken[opcodeCount] = {
    0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // push .. max
    2, 2, 2, 1, 1, 1, 1, 2, 4, 2,                      // assign .. array
    0, 1, 0, 0, 1, 1, 0};                              // jmp .. nop

// Restores the flag of the program's own stack on every way out of a run.
class RunGuard
{
public:
    explicit RunGuard(bool& flag) : flag(flag) { flag = true; }
    // Runs on a throw as well, so a failed run does not leave the flag set and push later runs
    // onto stacks of their own.
    ~RunGuard() { flag = false; }

private:
    bool& flag;
};

} // namespace

Program::Program(const base::Pointer<VariableTable>& table)
    : table(table), stack(initialStackSize, 0)
{ }

int Program::add(int line, int word)
{
    // The two arrays grow together, so an address indexes both the word and its source line.
    code.push_back(word);
    lines.push_back(line);
    return static_cast<int>(code.size()) - 1;
}

int Program::skip(int line, int n)
{
    assert(n >= 0);
    const int first = size();
    code.resize(code.size() + static_cast<std::size_t>(n), 0);
    lines.resize(code.size(), line);
    return first;
}

int32_t* Program::get(int address)
{
    assert(address >= 0 && address < size());
    // Points into the vector: adding or skipping words may move the code and leave the pointer
    // dangling.
    return &code[static_cast<std::size_t>(address)];
}

int Program::lineOf(int address) const
{
    assert(address >= 0 && address < size());
    return lines[static_cast<std::size_t>(address)];
}

void Program::nameFunction(int start, int end, std::string name)
{
    // Bodies must be named in rising order without overlap, because functionAt() does a binary
    // search over them.
    assert(start <= end && (functions.empty() || functions.back().end <= start));
    functions.push_back(FunctionBody{start, end, std::move(name)});
}

const std::string* Program::functionAt(int address) const
{
    // Finds the first body starting after the address and steps back one. With bodies [10, 20) and
    // [30, 35), address 25 leads to the first, whose end it has passed, so the answer is null.
    auto after = std::upper_bound(functions.begin(), functions.end(), address,
                                  [](int a, const FunctionBody& f) { return a < f.start; });
    if (after == functions.begin())
        return nullptr;
    const FunctionBody& body = *(after - 1);
    return address < body.end ? &body.name : nullptr;
}

void Program::setStepBudget(uint64_t steps)
{
    assert(steps >= 1 && steps <= MAX_STEP_BUDGET);
    stepBudget = steps;
}

void Program::reserveStack(std::vector<int32_t>& operands, std::size_t top)
{
    // Doubles until index top fits: 1024 slots become 2048 for top 1024. The stack must not start
    // empty, as doubling 0 would not end.
    std::size_t grown = operands.size();
    while (grown <= top)
        grown *= 2;
    operands.resize(grown, 0);
}

int Program::run(PublicState* state, int start)
{
    if (running) {
        // Runs do not nest in this system; should one ever, it must not
        // share the stack of the run it interrupts.
        std::vector<int32_t> own(initialStackSize, 0);
        return execute(own, state, start);
    }
    RunGuard guard(running);
    return execute(stack, state, start);
}

int Program::execute(std::vector<int32_t>& operands, PublicState* state, int start)
{
    Variable* const* variables = table->data();
    const unsigned variableCount = table->size();
    const int32_t* const words = code.data();
    const int32_t* const lineOf = lines.data();
    const int codeSize = size();
    int32_t* s = operands.data();
    std::size_t capacity = operands.size();
    std::size_t sp = 0; // the top element; slot 0 holds 0
    std::size_t fp = 0;
    int pc = start;
    StepCredit credit(*this, start);
    // Code that pushes nothing answers this 0 at its halt; the other slots keep what earlier runs
    // left.
    s[0] = 0;

    auto variable = [&](int32_t reference) -> Variable* {
        assert(reference >= 0 && static_cast<unsigned>(reference) < variableCount);
        (void)variableCount;
        return variables[reference];
    };
    auto room = [&](std::size_t slots) {
        // To be called before the top moves. Growing may move the storage, so s and capacity are
        // taken anew.
        if (sp + slots >= capacity) {
            reserveStack(operands, sp + slots);
            s = operands.data();
            capacity = operands.size();
        }
    };

    for (;;) {
        assert(pc >= 0 && pc < codeSize);
        (void)codeSize;
        const int at = pc++;
        // Read at an unsigned index (the counter is never negative): the
        // dispatch then needs no widening of the counter.
        const int32_t instruction = words[static_cast<unsigned>(at)];
        const int32_t& line = lineOf[static_cast<unsigned>(at)];
        // A word that is no instruction passes this check before the table is indexed and ends in
        // the throw of the default case.
        assert(instruction < 0 || instruction >= opcodeCount || sp >= operandsTaken[instruction]);
        switch (instruction) {
        case word(Opcode::push):
            room(1);
            s[++sp] = words[pc++];
            break;
        case word(Opcode::loadvar): s[sp] = variable(s[sp])->getValue(state); break;
#define BINARY_INSTRUCTION(kind, opcode, ...)                                                      \
    case word(Opcode::opcode):                                                                     \
        --sp;                                                                                      \
        s[sp] = operation::binary<Opcode::opcode>(s[sp], s[sp + 1], line);                         \
        break;
#include "modellang/binaryoperators.def"
        case word(Opcode::assign):
            // The target's reference stays on top as the result, for a loadvar or pop to use;
            // assignN and increment do the same.
            operation::assign(state, variable(s[sp - 1]), s[sp], line);
            --sp;
            break;
        case word(Opcode::assignN):
            credit.chargeCopies(
                operation::assignCompound(state, variable(s[sp - 1]), variable(s[sp]), line));
            --sp;
            break;
        case word(Opcode::increment):
            operation::increment(state, variable(s[sp - 1]), s[sp], line);
            --sp;
            break;
        case word(Opcode::uminus): s[sp] = wrapping::negate(s[sp]); break;
        case word(Opcode::lnot): s[sp] = wrapping::logicalNot(s[sp]); break;
        case word(Opcode::copy):
            room(1);
            s[sp + 1] = s[sp];
            ++sp;
            break;
        case word(Opcode::pop): --sp; break;
        case word(Opcode::swap): {
            const int32_t top = s[sp];
            s[sp] = s[sp - 1];
            s[sp - 1] = top;
            break;
        }
        case word(Opcode::cexpr): {
            // Four operands give way to one result: two variable references, then two values, read
            // from above the lowered top.
            sp -= 3;
            // A recording state has no zone.
            const GlobalState* global = state->getGlobalState();
            s[sp] = operation::clockCondition(
                state, global != nullptr ? global->getZone() : nullptr, variable(s[sp]),
                variable(s[sp + 1]), s[sp + 2], s[sp + 3]);
            break;
        }
        case word(Opcode::array):
            --sp;
            s[sp] = operation::element(variable(s[sp]), s[sp + 1], line);
            break;
        case word(Opcode::jmp): {
            const int target = words[pc];
            // Among jumps, just those that do not go forward are charged: a loop has to pass one
            // of them, a call or a return, while code that runs forward comes to an end by itself.
            // at + 2 is the address past the operand word.
            if (target <= at)
                credit.charge(*this, at + 2, target, at);
            pc = target;
            break;
        }
        case word(Opcode::jmpz):
            // The tested value is popped whichever way the jump goes.
            if (s[sp--] == 0) {
                const int target = words[pc];
                if (target <= at)
                    credit.charge(*this, at + 2, target, at);
                pc = target;
            } else {
                pc = pc + 1;
            }
            break;
        case word(Opcode::data): {
            const int32_t n = words[pc++];
            // Checked before the cast, which would turn a negative count into a huge one.
            if (n < 0)
                throw Bug("Unsupported operation");
            room(static_cast<std::size_t>(n));
            sp += static_cast<std::size_t>(n);
            break;
        }
        case word(Opcode::halt): return s[sp];
        case word(Opcode::call): {
            room(2);
            const int32_t callee = s[sp];
            credit.charge(*this, at + 1, callee, callee);
            // The callee's address gives way to the saved frame, followed by the return address: a
            // call with its top at 5 leaves the old fp in slot 5, pc in slot 6 and the new frame
            // at 7.
            s[sp] = static_cast<int32_t>(fp);
            s[sp + 1] = pc;
            sp += 2;
            fp = sp;
            s[fp] = 0; // the frame's first slot, read by a body that pushed nothing
            pc = callee;
            break;
        }
        case word(Opcode::ret): {
            assert(fp >= 2);
            // Result and saved frame are read first because the result then overwrites the slot
            // holding the saved frame. The caller finds it where the callee's address stood: a
            // return from frame 7 leaves the top at 5.
            const int32_t result = s[sp];
            const int32_t savedFrame = s[fp - 2];
            credit.charge(*this, at + 1, s[fp - 1], at);
            pc = s[fp - 1];
            sp = fp - 2;
            s[sp] = result;
            fp = static_cast<std::size_t>(savedFrame);
            break;
        }
        case word(Opcode::nop): break;
        default: throw Bug("Unsupported operation");
        }
    }
}

void Program::print(std::ostream& out) const
{
    for (int address = 0; address < size();) {
        const int32_t w = code[static_cast<std::size_t>(address)];
        out << address << ": ";
        ++address;
        // A word that is no instruction is listed as a bare number. Operands print beside their
        // instruction: the words 0, 7, 2 give push 7 at address 0 and plus at address 2.
        if (w < 0 || w >= opcodeCount) {
            out << w << '\n';
            continue;
        }
        const Opcode op = static_cast<Opcode>(w);
        out << mnemonic(op);
        if (hasOperand(op) && address < size())
            out << code[static_cast<std::size_t>(address++)];
        out << '\n';
    }
}

void Program::settleConstants()
{
    // Must come first, so that the next use of a marked expression decodes with the settled
    // values.
    table->settleConstants();
    for (const ProgramExpression* expression : decodedUnsettled) {
        expression->decoded = false;
        expression->decodedUnsettled = false;
    }
    decodedUnsettled.clear();
}

ProgramExpression::~ProgramExpression()
{
    // Without this, settleConstants() would write through a dangling pointer.
    if (decodedUnsettled)
        program->decodedUnsettled.erase(this);
}

bool ProgramExpression::hasDirectForm() const
{
    if (!decoded)
        decodeDirectForm();
    return direct.isAvailable();
}

// Out of line: evaluations take the decoded form at no cost of its own.
__attribute__((noinline)) void ProgramExpression::decodeDirectForm() const
{
    // Set whatever decode() answers, so code it refuses is not tried again at each evaluation.
    decoded = true;
    direct.decode(*program, start);
    // Decoded again once the constants it may read are settled.
    if (!decodedUnsettled && program->table->hasUnsettledConstants()) {
        program->decodedUnsettled.insert(this);
        decodedUnsettled = true;
    }
}

int ProgramExpression::evaluate(PublicState* state) const
{
    // A recording state gives no global state and goes to the interpreter even when a direct form
    // exists.
    if (hasDirectForm())
        if (GlobalState* global = state->getGlobalState())
            return direct.run(global);
    return program->run(state, start);
}

namespace {

// A Constant, or bytecode whose direct form only pushes a constant.
bool constantLeaf(const Expression* expression, int32_t& value)
{
    if (const auto* constant = dynamic_cast<const Constant*>(expression)) {
        value = constant->getValue();
        return true;
    }
    if (const auto* program = dynamic_cast<const ProgramExpression*>(expression))
        return program->isConstant(value);
    return false;
}

} // namespace

bool isConstantExpression(const Expression* expression, int32_t& value)
{
    if (constantLeaf(expression, value))
        return true;
    // A negated bound is a chain of products with constant left factors;
    // wrapping products are exact, so the factors fold in any order.
    int32_t factor = 1;
    while (const auto* product = dynamic_cast<const Product*>(expression)) {
        int32_t left = 0;
        if (!constantLeaf(product->getLeft().get(), left))
            return false;
        // For -1 * (-1 * 5) the factor goes 1, -1, 1 and the leaf 5 gives 5. A product whose left
        // side is not constant ends the search with false.
        factor = wrapping::times(factor, left);
        expression = product->getRight().get();
    }
    if (!constantLeaf(expression, value))
        return false;
    value = wrapping::times(factor, value);
    return true;
}

bool changesNothing(const Expression* expression)
{
    if (dynamic_cast<const Constant*>(expression) != nullptr)
        return true;
    // Other kinds of node answer false, even a product of two constants, so false does not mean
    // that the state changes.
    const auto* program = dynamic_cast<const ProgramExpression*>(expression);
    return program != nullptr && program->changesNothing();
}

bool readsOnlyLocations(const Expression* expression, std::vector<DirectCode::LocationTest>& tests)
{
    if (dynamic_cast<const Constant*>(expression) != nullptr)
        return true;
    // A negation's value is fixed by its operand's, so it adds no test of its own.
    if (const auto* negation = dynamic_cast<const NotExpression*>(expression))
        return readsOnlyLocations(negation->getOperand().get(), tests);
    if (const auto* program = dynamic_cast<const ProgramExpression*>(expression))
        return program->readsOnlyLocations(tests);
    return false;
}
