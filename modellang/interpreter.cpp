/*
 * Computes the flat integer vector of a constant expression with a loop over a stack of frames.
 * evaluate pushes the root and calls step until the stack is empty; step either pushes one operand
 * of the top node or finishes that node, leaving its result at the end of the shared value vector.
 * Values of bound symbols go through a cache that all evaluations of one interpreter share. Array
 * and record accesses ask sizeOfType for lengths, and it evaluates array sizes through a nested
 * evaluate with its own stack.
 */
#include "modellang/interpreter.h"

#include <climits>

#include "modellang/binaryoperators.h"
#include "modellang/wrappingarithmetic.h"

namespace ORKA {

using namespace Constants;

const char* InterpreterException::what() const noexcept
{
    return "InterpreterException";
}

// A node whose evaluation has begun. `base` is the length of the value
// vector when it began, so the node's own values are those from `base` on.
// Evaluation walks an explicit stack: long operator chains and long chains
// of constants do not grow the call stack.
struct Interpreter::Frame
{
    expression_t expr;
    // Counts the operands already pushed for a binary operator or a list; for the other kinds it
    // tells which phase to resume when the node is on top again.
    uint32_t stage = 0;
    size_t base = 0;
    Cached* entry = nullptr; // IDENTIFIER: the cache entry being filled
    int64_t expected = 0;    // ARRAY_INDEX: number of integers of the array
    int32_t size = 0;        // ARRAY_INDEX: number of elements
    int32_t elementSize = 0; // ARRAY_INDEX: integers per element

    Frame(expression_t e, size_t start) : expr(std::move(e)), base(start) { }
};

namespace {

[[noreturn]] void noValue()
{
    throw InterpreterException();
}

// Keeps only values[from, from + length) of the values from `base` on.
void keepSlice(std::vector<int32_t>& values, size_t base, size_t from, size_t length)
{
    // The tail goes first, while offsets from `base` still hold. With base 1, from 2 and length 2,
    // the values 9 | 0 1 2 3 4 become 9 | 0 1 2 3 and then 9 | 2 3.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(base + from + length), values.end());
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(base),
                 values.begin() + static_cast<std::ptrdiff_t>(base + from));
}

} // namespace

Interpreter::Interpreter() = default;

Interpreter::Interpreter(const std::map<symbol_t, expression_t>& valuation) : valuation(valuation)
{ }

void Interpreter::addValuation(const std::map<symbol_t, expression_t>& other)
{
    for (const auto& binding : other) {
        valuation.insert(binding);
    }
    // A symbol that had no value may have one now; values found stay valid,
    // since a binding is never replaced.
    std::erase_if(cache, [](const auto& entry) { return entry.second.state != Cached::DONE; });
}

void Interpreter::evaluate(expression_t e, std::vector<int32_t>& values) const
{
    std::vector<Frame> pending;
    pending.emplace_back(std::move(e), values.size());
    try {
        while (!pending.empty()) {
            step(pending, values);
        }
    } catch (const InterpreterException&) {
        // Every symbol whose value was being computed depends on the node
        // that has none.
        for (Frame& frame : pending) {
            // A failure in a nested evaluate, for an array size say, passes through the outer
            // evaluate too, so the symbols waiting on both stacks are marked.
            if (frame.entry != nullptr) {
                frame.entry->state = Cached::FAILED;
            }
        }
        throw;
    } catch (...) {
        for (Frame& frame : pending) {
            if (frame.entry != nullptr) {
                // Left in place, the entry would stay EVALUATING and a later call would take it
                // for a symbol that refers to itself. Erasing it lets that call compute the value
                // again.
                cache.erase(frame.expr.getSymbol());
            }
        }
        throw;
    }
}

void Interpreter::step(std::vector<Frame>& pending, std::vector<int32_t>& values) const
{
    // This reference dies when `pending` grows, so each branch updates the frame before it pushes
    // an operand and returns right after.
    Frame& frame = pending.back();
    if (frame.expr.empty()) {
        noValue();
    }
    const kind_t kind = frame.expr.getKind();
    const size_t base = frame.base;
    const size_t produced = values.size() - base;

    if (isBinaryOperator(kind)) {
        // Checked after each operand, not just at the end: a first operand of two integers and an
        // empty second one would also add up to 2.
        if (frame.stage > 0 && produced != frame.stage) {
            noValue(); // an operand that is not exactly one integer
        }
        if (frame.stage < 2) {
            expression_t operand = frame.expr[frame.stage];
            ++frame.stage;
            pending.emplace_back(std::move(operand), values.size());
            return;
        }
        // Both operands are read before the resize drops them. For 7 - 3 the values 7 3 at `base`
        // give way to the single value 4.
        const int32_t result = evaluateBinary(values[base], kind, values[base + 1]);
        values.resize(base);
        values.push_back(result);
        pending.pop_back();
        return;
    }

    switch (kind) {
    case CONSTANT_VALUE:
        values.push_back(frame.expr.getValue());
        pending.pop_back();
        return;

    case IDENTIFIER: {
        if (frame.stage == 1) {
            // The bound expression has left its integers from `base` on. They stay there as the
            // value of the identifier, and the cache gets a copy.
            frame.entry->values.assign(values.begin() + static_cast<std::ptrdiff_t>(base),
                                       values.end());
            frame.entry->state = Cached::DONE;
            frame.entry = nullptr;
            pending.pop_back();
            return;
        }
        const symbol_t symbol = frame.expr.getSymbol();
        const auto bound = valuation.find(symbol);
        if (bound == valuation.end()) {
            noValue();
        }
        // The new entry starts as EVALUATING before the bound expression is looked at, so a symbol
        // bound to itself plus 1 finds its own entry and fails instead of looping. Map entries
        // keep their address when others are added, so the frame can hold a pointer to this one.
        const auto [cached, isNew] = cache.try_emplace(symbol);
        if (!isNew) {
            if (cached->second.state != Cached::DONE) {
                noValue(); // failed before, or refers to itself
            }
            values.insert(values.end(), cached->second.values.begin(), cached->second.values.end());
            pending.pop_back();
            return;
        }
        frame.entry = &cached->second;
        frame.stage = 1;
        pending.emplace_back(bound->second, values.size());
        return;
    }

    case NOT:
    case UNARY_MINUS:
        if (frame.stage == 0) {
            frame.stage = 1;
            pending.emplace_back(frame.expr[0], values.size());
            return;
        }
        if (produced != 1) {
            noValue();
        }
        if (kind == NOT) {
            values.back() = wrapping::logicalNot(values.back());
        } else {
            values.back() = wrapping::negate(values.back());
        }
        pending.pop_back();
        return;

    case INLINEIF:
        if (frame.stage == 0) {
            frame.stage = 1;
            pending.emplace_back(frame.expr[0], values.size());
            return;
        }
        if (frame.stage == 1) {
            if (produced != 1) {
                noValue();
            }
            // The condition is removed so that only the chosen branch makes up the value. The
            // other branch is never evaluated and cannot fail: with n bound to 0, `n ? 10 / n : 0`
            // gives 0.
            const int32_t condition = values.back();
            values.pop_back();
            frame.stage = 2;
            pending.emplace_back(frame.expr[condition != 0 ? 1 : 2], values.size());
            return;
        }
        pending.pop_back();
        return;

    case LIST:
        // The elements append their vectors one after another, so nested lists come out flat
        // without further work: {{1, 2}, {3, 4}} leaves 1 2 3 4, and an empty list leaves nothing.
        if (frame.stage < frame.expr.getSize()) {
            expression_t element = frame.expr[frame.stage];
            ++frame.stage;
            pending.emplace_back(std::move(element), values.size());
            return;
        }
        pending.pop_back();
        return;

    case ARRAY_INDEX:
        switch (frame.stage) {
        case 0: {
            const type_t arrayType = frame.expr[0].getType();
            // This runs a complete nested evaluation on its own stack and value vector, so `frame`
            // and `values` are untouched by it. The cache is shared: a size that needs a symbol
            // still being computed fails.
            frame.size = evaluate(arrayType.getArraySize());
            frame.elementSize = sizeOfType(arrayType.getSub());
            // Multiplied in 64 bits, since two 32-bit factors can exceed the 32-bit range.
            frame.expected = int64_t(frame.size) * frame.elementSize;
            frame.stage = 1;
            pending.emplace_back(frame.expr[0], values.size());
            return;
        }
        case 1:
            if (int64_t(produced) != frame.expected) {
                noValue();
            }
            frame.stage = 2;
            pending.emplace_back(frame.expr[1], values.size());
            return;
        default: {
            // The integers of the array plus exactly one for the index.
            if (int64_t(produced) != frame.expected + 1) {
                noValue();
            }
            const int32_t index = values.back();
            values.pop_back();
            if (index < 0 || index >= frame.size) {
                noValue();
            }
            const size_t element = size_t(frame.elementSize);
            // With 4 elements of 3 integers each, index 2 keeps the 3 integers from offset 6 on.
            // The length and index checks above keep this slice inside the value.
            keepSlice(values, base, size_t(index) * element, element);
            pending.pop_back();
            return;
        }
        }

    case DOT: {
        if (frame.stage == 0) {
            frame.stage = 1;
            pending.emplace_back(frame.expr[0], values.size());
            return;
        }
        const type_t recordType = frame.expr[0].getType();
        if (int64_t(produced) != sizeOfType(recordType)) {
            noValue();
        }
        const frame_t fields = recordType.getRecordFields();
        const int32_t member = frame.expr.getIndex();
        if (member < 0 || member >= fields.getSize()) {
            noValue();
        }
        // Adds up the sizes of the fields declared before the member. For fields of sizes 1, 3 and
        // 2, member 2 starts at offset 4 and has length 2.
        int64_t before = 0;
        for (int32_t i = 0; i < member; ++i) {
            before += sizeOfType(fields[i].getType());
        }
        const int64_t length = sizeOfType(fields[member].getType());
        if (before + length > int64_t(produced)) {
            noValue(); // fields that do not add up to the value
        }
        keepSlice(values, base, size_t(before), size_t(length));
        pending.pop_back();
        return;
    }

    default: noValue();
    }
}

int32_t Interpreter::evaluate(expression_t e) const
{
    std::vector<int32_t> values;
    evaluate(std::move(e), values);
    if (values.empty()) {
        noValue();
    }
    return values.front();
}

range_t Interpreter::evaluate(std::pair<expression_t, expression_t> bounds) const
{
    const int32_t lower = evaluate(std::move(bounds.first));
    const int32_t upper = evaluate(std::move(bounds.second));
    return range_t(lower, upper);
}

int32_t Interpreter::evaluateBinary(int32_t left, kind_t op, int32_t right) const
{
    switch (op) {
// Each entry of binaryoperators.def becomes one case. The refusal test must come before the
// function, which is thereby never called on operands such as a zero divisor.
#define BINARY_OPERATOR(kind, function, refusal)                                                   \
    case kind:                                                                                     \
        if (wrapping::refusal(left, right)) {                                                      \
            noValue();                                                                             \
        }                                                                                          \
        return wrapping::function(left, right);
// The two kinds of table entry differ in their columns, but here only the kind, the function and
// the refusal matter, so both expand to the same case.
#define BINARY_INSTRUCTION(kind, opcode, text, precedence, truth, function, refusal)               \
    BINARY_OPERATOR(kind, function, refusal)
#define BINARY_COMPOSED(kind, text, precedence, truth, function, refusal)                          \
    BINARY_OPERATOR(kind, function, refusal)
#include "modellang/binaryoperators.def"
#undef BINARY_OPERATOR
    default: noValue();
    }
}

int32_t Interpreter::sizeOfType(type_t type) const
{
    // A worklist of (type, number of copies) in field order, so that deep
    // array and record nesting does not grow the call stack. Counts are kept
    // at most 2^31, which already exceeds every valid size.
    constexpr int64_t LIMIT = int64_t(INT32_MAX) + 1;
    struct Item
    {
        type_t type;
        int64_t copies;
    };
    std::vector<Item> work;
    work.push_back({std::move(type), 1});
    int64_t total = 0;
    while (!work.empty()) {
        Item item = std::move(work.back());
        work.pop_back();
        while (item.type.getBase() == type_t::ARRAY) {
            const int32_t size = evaluate(item.type.getArraySize());
            if (size <= 0) {
                noValue();
            }
            // Both factors are at most 2^31, so the 64-bit product cannot overflow before it is
            // capped. Sizes 70000 and 70000 give 4900000000, cut to 2147483648, which still fails
            // the check on the total; an array of empty records counts 0 however large it is.
            item.copies = std::min(item.copies * size, LIMIT);
            item.type = item.type.getSub();
        }
        // A type that matches neither branch below adds nothing and is no failure. A record of an
        // array of 3 integers and a boolean counts 3 + 1 = 4.
        const type_t base = item.type.getBase();
        if (base == type_t::CHANNEL || base == type_t::CLOCK || base == type_t::INT ||
            base == type_t::BOOL || base == type_t::LOCATION) {
            total += item.copies;
            if (total > INT32_MAX) {
                noValue(); // a value that no 32-bit size can count
            }
        } else if (base == type_t::RECORD || base == type_t::PROCESS) {
            const frame_t fields = item.type.getFrame();
            for (int32_t i = fields.getSize() - 1; i >= 0; --i) {
                // Pushed from last to first, so that the fields are taken off in order of
                // declaration. Each inherits the copies of the record around it.
                work.push_back({fields[i].getType(), item.copies});
            }
        }
    }
    return static_cast<int32_t>(total);
}

} // namespace ORKA
