#include "modellang/rangechecker.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "modellang/binaryoperators.h"
#include "modellang/system.h"

namespace ORKA {

using namespace Constants;

const char* UndefinedRangeException::what() const noexcept
{
    return "UndefinedRangeException";
}

// One pending piece of a query. Queries run on an explicit stack of tasks
// and a stack of finished intervals, so deep expressions and long chains of
// constants do not grow the call stack.
struct RangeChecker::Task
{
    enum Kind {
        RANGE,     // push the range of `expr`
        DECLARED,  // push the declared range of `symbol`
        COMBINE,   // pop right, pop left, push the rule of `op` over them
        INTERSECT, // pop b, pop a, push a intersected with b
        JOIN,      // pop b, pop a, push a joined with b
        PREINC,    // replace r by the range of ++x for x in r
        PREDEC,    // replace r by the range of --x for x in r
        NEGATE,    // replace r by the range of -x for x in r
        STORE      // record the top as the declared range of `entry`
    };
    Kind kind;
    expression_t expr;
    symbol_t symbol;
    unsigned op = 0;
    Declared* entry = nullptr;

    static Task range(expression_t e) { return {RANGE, std::move(e), {}, 0, nullptr}; }
    static Task declaredOf(symbol_t s) { return {DECLARED, {}, std::move(s), 0, nullptr}; }
    static Task combine(unsigned op) { return {COMBINE, {}, {}, op, nullptr}; }
    static Task of(Kind kind) { return {kind, {}, {}, 0, nullptr}; }
    static Task store(Declared* entry) { return {STORE, {}, {}, 0, entry}; }
};

namespace {

[[noreturn]] void undefined()
{
    throw UndefinedRangeException();
}

const range_t FULL(INT32_MIN, INT32_MAX);

int32_t wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The 32-bit interval of the wrapped values of the exact interval
// [lower, upper]: exact when both ends lie in one stretch of 2^32 values,
// which therefore wraps alike; the full range otherwise.
range_t fromExact(int64_t lower, int64_t upper)
{
    const auto stretch = [](int64_t v) { return (v - int64_t(INT32_MIN)) >> 32; };
    if (stretch(lower) == stretch(upper)) {
        return range_t(wrap(lower), wrap(upper));
    }
    return FULL;
}

range_t hull(std::initializer_list<int64_t> values)
{
    const auto [lowest, highest] = std::minmax(values);
    return fromExact(lowest, highest);
}

int64_t magnitude(int32_t v)
{
    return v < 0 ? -int64_t(v) : int64_t(v);
}

// Over a divisor interval that excludes 0, a truncating quotient is
// monotone in each operand, so its extremes lie at the corners.
std::pair<int64_t, int64_t> quotients(const range_t& l, int64_t d1, int64_t d2)
{
    const auto [lowest, highest] =
        std::minmax({l.lower / d1, l.lower / d2, l.upper / d1, l.upper / d2});
    return {lowest, highest};
}

range_t divide(const range_t& l, const range_t& r)
{
    if (r.lower < 0 && r.upper > 0) {
        // Both -1 and 1 are divisors: the two sides of 0 separately.
        const auto negative = quotients(l, r.lower, -1);
        const auto positive = quotients(l, 1, r.upper);
        return fromExact(std::min(negative.first, positive.first),
                         std::max(negative.second, positive.second));
    }
    // A bound 0 of the divisor stands for the nearest divisor beside it.
    const auto [lowest, highest] =
        quotients(l, r.lower == 0 ? 1 : r.lower, r.upper == 0 ? -1 : r.upper);
    return fromExact(lowest, highest);
}

range_t remainder(const range_t& l, const range_t& r)
{
    if (l.lower == l.upper && r.lower == r.upper && r.lower != 0) {
        return range_t(r.lower == -1 ? 0 : l.lower % r.lower);
    }
    // |l % d| < |d|, with the sign of l.
    const int64_t m = std::max(magnitude(r.lower), magnitude(r.upper));
    const int64_t lower = std::min<int64_t>(0, std::max<int64_t>(l.lower, -m));
    const int64_t upper = std::max<int64_t>(0, std::min<int64_t>(m, l.upper));
    return range_t(int32_t(lower), int32_t(upper));
}

// &, | and ^. With mask = 2^b - 1 the smallest all-ones number at least
// every operand magnitude, all operands lie in [-2^b, 2^b - 1], and so does
// any bitwise combination of them; its sign follows from the operands'. An
// | with a negative operand is at least that operand, so at least -mask.
range_t bitwise(const range_t& l, unsigned op, const range_t& r)
{
    const int64_t largest =
        std::max({magnitude(l.lower), magnitude(l.upper), magnitude(r.lower), magnitude(r.upper)});
    int64_t mask = 0;
    while (mask < largest) {
        mask = mask * 2 + 1;
    }
    const bool leftNegative = l.lower < 0, leftNonNegative = l.upper >= 0;
    const bool rightNegative = r.lower < 0, rightNonNegative = r.upper >= 0;
    bool negative = false;    // a negative result is possible
    bool nonNegative = false; // a result >= 0 is possible
    int64_t lowest = -(mask + 1);
    switch (op) {
    case BIT_AND:
        negative = leftNegative && rightNegative;
        nonNegative = leftNonNegative || rightNonNegative;
        break;
    case BIT_OR:
        negative = leftNegative || rightNegative;
        nonNegative = leftNonNegative && rightNonNegative;
        lowest = -mask;
        break;
    default: // BIT_XOR
        negative = (leftNegative && rightNonNegative) || (leftNonNegative && rightNegative);
        nonNegative = (leftNonNegative && rightNonNegative) || (leftNegative && rightNegative);
        break;
    }
    const int64_t lower = negative ? std::max<int64_t>(lowest, INT32_MIN) : 0;
    const int64_t upper = nonNegative ? std::min<int64_t>(mask, INT32_MAX) : 0;
    return range_t(int32_t(lower), int32_t(upper));
}

// The shift amounts (count modulo 32) of the counts in r, as an interval.
std::pair<int, int> shiftAmounts(const range_t& r)
{
    if (int64_t(r.upper) - r.lower >= 31) {
        return {0, 31};
    }
    const int first = r.lower & 31, last = r.upper & 31;
    if (first > last) {
        return {0, 31}; // the counts pass a multiple of 32
    }
    return {first, last};
}

range_t shift(const range_t& l, unsigned op, const range_t& r)
{
    const auto [first, last] = shiftAmounts(r);
    if (op == BIT_LSHIFT) {
        // x << s is x * 2^s wrapped; monotone in x, and in s for each sign.
        const int64_t a = int64_t(1) << first, b = int64_t(1) << last;
        return hull({l.lower * a, l.lower * b, l.upper * a, l.upper * b});
    }
    const int64_t lower = l.lower, upper = l.upper;
    return hull({lower >> first, lower >> last, upper >> first, upper >> last});
}

range_t combine(const range_t& l, unsigned op, const range_t& r)
{
    // The operators that compute a number; truth values have no rule here.
    if (!isBinaryOperator(kind_t(op)) || yieldsTruthValue(kind_t(op))) {
        undefined();
    }
    if (l.isEmpty() || r.isEmpty()) {
        return range_t(); // no operand value, no result
    }
    const int64_t ll = l.lower, lu = l.upper, rl = r.lower, ru = r.upper;
    switch (op) {
    case PLUS: return fromExact(ll + rl, lu + ru);
    case MINUS: return fromExact(ll - ru, lu - rl);
    case MULT: return hull({ll * rl, ll * ru, lu * rl, lu * ru});
    case DIV: return divide(l, r);
    case MOD: return remainder(l, r);
    case BIT_AND:
    case BIT_OR:
    case BIT_XOR: return bitwise(l, op, r);
    case BIT_LSHIFT:
    case BIT_RSHIFT: return shift(l, op, r);
    case MIN: return range_t(std::min(l.lower, r.lower), std::min(l.upper, r.upper));
    default: return range_t(std::max(l.lower, r.lower), std::max(l.upper, r.upper));
    }
}

// The binary operator of a compound assignment.
kind_t operatorOf(kind_t assignment)
{
    switch (assignment) {
    case ASSPLUS: return PLUS;
    case ASSMINUS: return MINUS;
    case ASSMULT: return MULT;
    case ASSDIV: return DIV;
    case ASSMOD: return MOD;
    case ASSAND: return BIT_AND;
    case ASSOR: return BIT_OR;
    case ASSXOR: return BIT_XOR;
    case ASSLSHIFT: return BIT_LSHIFT;
    default: return BIT_RSHIFT;
    }
}

symbol_t symbolOf(const expression_t& e)
{
    return e.empty() ? symbol_t() : e.getSymbol();
}

range_t pop(std::vector<range_t>& results)
{
    const range_t top = results.back();
    results.pop_back();
    return top;
}

} // namespace

// The state of one query: the pending tasks (the last one runs next) and
// the intervals computed so far.
struct RangeChecker::Query
{
    const RangeChecker& checker;
    std::vector<Task> tasks;
    std::vector<range_t> results;

    // The single value of e, when the interpreter finds one.
    bool constant(const expression_t& e)
    {
        try {
            results.push_back(range_t(checker.interpreter.evaluate(e)));
            return true;
        } catch (const InterpreterException&) {
            return false;
        }
    }

    // Pushes the interval of `e`, or the tasks that compute it.
    void expand(const expression_t& e)
    {
        if (e.empty()) {
            undefined();
        }
        const kind_t kind = e.getKind();
        switch (kind) {
#define BINARY_INSTRUCTION(kind, ...) case kind:
#define BINARY_COMPOSED(kind, ...) case kind:
#include "modellang/binaryoperators.def"
            if (!yieldsTruthValue(kind)) {
                binary(e[0], kind, e[1]);
                return;
            }
            [[fallthrough]];
        case NOT:
            if (!constant(e)) {
                results.push_back(range_t(0, 1));
            }
            return;
        case ASSIGN:
            tasks.push_back(Task::of(Task::INTERSECT));
            tasks.push_back(Task::declaredOf(symbolOf(e[0])));
            tasks.push_back(Task::range(e[0]));
            return;
        case ASSPLUS:
        case ASSMINUS:
        case ASSMULT:
        case ASSDIV:
        case ASSMOD:
        case ASSAND:
        case ASSOR:
        case ASSXOR:
        case ASSLSHIFT:
        case ASSRSHIFT:
            tasks.push_back(Task::of(Task::INTERSECT));
            tasks.push_back(Task::declaredOf(symbolOf(e[0])));
            binary(e[0], operatorOf(kind), e[1]);
            return;
        case IDENTIFIER:
        case DOT:
            if (!constant(e)) {
                tasks.push_back(Task::declaredOf(e.getSymbol()));
            }
            return;
        case CONSTANT_VALUE: results.push_back(range_t(e.getValue())); return;
        case ARRAY_INDEX: subscript(e); return;
        case POSTINCREMENT:
        case POSTDECREMENT: tasks.push_back(Task::range(e[0])); return;
        case PREINCREMENT:
        case PREDECREMENT:
        case UNARY_MINUS:
            tasks.push_back(Task::of(kind == PREINCREMENT       ? Task::PREINC
                                         : kind == PREDECREMENT ? Task::PREDEC
                                                                : Task::NEGATE));
            tasks.push_back(Task::range(e[0]));
            return;
        case INLINEIF:
            if (!constant(e)) {
                tasks.push_back(Task::of(Task::JOIN));
                tasks.push_back(Task::range(e[2]));
                tasks.push_back(Task::range(e[1]));
            }
            return;
        case COMMA: tasks.push_back(Task::range(e[1])); return;
        case FUNCALL: results.push_back(checker.getRange(e.getType())); return;
        default: undefined();
        }
    }

    // The left operand's range first, then the right one's, then the rule.
    void binary(const expression_t& left, unsigned op, const expression_t& right)
    {
        tasks.push_back(Task::combine(op));
        tasks.push_back(Task::range(right));
        tasks.push_back(Task::range(left));
    }

    void subscript(const expression_t& e)
    {
        const symbol_t array = e.getSymbol();
        if (array == symbol_t()) {
            undefined();
        }
        if (!array.getType().hasPrefix(prefix::CONSTANT)) {
            tasks.push_back(Task::declaredOf(array));
            return;
        }
        if (constant(e)) {
            return;
        }
        // A subscript that is not constant: the hull of all the elements.
        std::vector<int32_t> elements;
        try {
            checker.interpreter.evaluate(expression_t::createIdentifier(e.getPosition(), array),
                                         elements);
        } catch (const InterpreterException&) {
            // A constant reference bound to a variable array: its elements
            // are not constant, but their declared range holds.
            tasks.push_back(Task::declaredOf(array));
            return;
        }
        range_t all;
        for (const int32_t element : elements) {
            all = all.join(range_t(element));
        }
        results.push_back(all);
    }

    void declaredRange(const symbol_t& s)
    {
        if (s == symbol_t()) {
            undefined();
        }
        const auto [found, isNew] = checker.declared.try_emplace(s);
        Declared& entry = found->second;
        if (!isNew) {
            if (entry.state != Declared::DONE) {
                undefined(); // undefined before, or refers to itself
            }
            results.push_back(entry.range);
            return;
        }
        const auto& valuation = checker.interpreter.getValuation();
        const auto bound = valuation.find(s);
        const type_t type = s.getType();
        if (bound != valuation.end() && type.hasPrefix(prefix::REFERENCE)) {
            const expression_t& argument = bound->second;
            const symbol_t target = argument.empty() ? symbol_t() : argument.getSymbol();
            if (target != symbol_t()) {
                tasks.push_back(Task::store(&entry));
                tasks.push_back(Task::declaredOf(target));
                return;
            }
            if (!type.hasPrefix(prefix::CONSTANT)) {
                entry.state = Declared::UNDEFINED;
                undefined();
            }
            tasks.push_back(Task::store(&entry));
            tasks.push_back(Task::range(argument));
            return;
        }
        if (bound != valuation.end() && type.hasPrefix(prefix::CONSTANT)) {
            tasks.push_back(Task::store(&entry));
            tasks.push_back(Task::range(bound->second));
            return;
        }
        try {
            entry.range = checker.getRange(type);
        } catch (const UndefinedRangeException&) {
            entry.state = Declared::UNDEFINED;
            throw;
        }
        entry.state = Declared::DONE;
        results.push_back(entry.range);
    }

    void step(const Task& task)
    {
        switch (task.kind) {
        case Task::RANGE: expand(task.expr); return;
        case Task::DECLARED: declaredRange(task.symbol); return;
        case Task::COMBINE: {
            const range_t right = pop(results);
            const range_t left = pop(results);
            results.push_back(combine(left, task.op, right));
            return;
        }
        case Task::INTERSECT:
        case Task::JOIN: {
            const range_t b = pop(results);
            const range_t a = pop(results);
            results.push_back(task.kind == Task::INTERSECT ? a.intersect(b) : a.join(b));
            return;
        }
        case Task::PREINC:
        case Task::PREDEC:
        case Task::NEGATE: {
            const range_t r = pop(results);
            if (r.isEmpty()) {
                results.push_back(range_t());
            } else if (task.kind == Task::PREINC) {
                results.push_back(range_t(wrap(int64_t(r.lower) + 1), r.upper));
            } else if (task.kind == Task::PREDEC) {
                results.push_back(range_t(r.lower, wrap(int64_t(r.upper) - 1)));
            } else {
                results.push_back(fromExact(-int64_t(r.upper), -int64_t(r.lower)));
            }
            return;
        }
        case Task::STORE:
            task.entry->range = results.back();
            task.entry->state = Declared::DONE;
            return;
        }
    }
};

RangeChecker::RangeChecker(const std::map<symbol_t, expression_t>& valuation)
    : interpreter(valuation)
{ }

RangeChecker::RangeChecker(TimedAutomataSystem* system)
    : interpreter(system->getConstantValuation())
{ }

RangeChecker::RangeChecker(TimedAutomataSystem* system, const process_t& process)
    : interpreter(system->getConstantValuation())
{
    interpreter.addValuation(process.mapping);
}

range_t RangeChecker::run(std::vector<Task> start) const
{
    Query query{*this, std::move(start), {}};
    try {
        while (!query.tasks.empty()) {
            const Task task = std::move(query.tasks.back());
            query.tasks.pop_back();
            query.step(task);
        }
    } catch (const UndefinedRangeException&) {
        // The symbols whose declared range was being computed have none.
        for (const Task& task : query.tasks) {
            if (task.kind == Task::STORE) {
                task.entry->state = Declared::UNDEFINED;
            }
        }
        throw;
    } catch (...) {
        std::erase_if(declared,
                      [](const auto& entry) { return entry.second.state == Declared::COMPUTING; });
        throw;
    }
    return query.results.back();
}

range_t RangeChecker::getRange(expression_t e) const
{
    return run({Task::range(std::move(e))});
}

range_t RangeChecker::getRange(type_t type) const
{
    while (type.getBase() == type_t::ARRAY) {
        type = type.getSub();
    }
    const type_t base = type.getBase();
    if (base == type_t::LOCATION || base == type_t::BOOL) {
        return range_t(0, 1);
    }
    if (base != type_t::INT) {
        undefined();
    }
    try {
        return interpreter.evaluate(type.getRange());
    } catch (const InterpreterException&) {
        undefined();
    }
}

range_t RangeChecker::getDeclaredRange(symbol_t s) const
{
    return run({Task::declaredOf(std::move(s))});
}

range_t RangeChecker::getDeclaredRange(expression_t e) const
{
    if (e.empty()) {
        undefined();
    }
    return run({Task::declaredOf(e.getSymbol())});
}

range_t RangeChecker::rangeOfBinary(expression_t left, unsigned op, expression_t right) const
{
    // The last task runs first: the left operand, the right one, the rule.
    return run({Task::combine(op), Task::range(std::move(right)), Task::range(std::move(left))});
}

bool RangeChecker::isInteger(expression_t e) const
{
    if (e.empty()) {
        return false;
    }
    const type_t base = e.getType().getBase();
    return base == type_t::INT || base == type_t::BOOL;
}

} // namespace ORKA
