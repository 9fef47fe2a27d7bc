// Typing of expressions.

#include <cassert>
#include <vector>

#include "modellang/inlinestack.h"
#include "modellang/typechecker.h"

namespace ORKA {

using namespace Constants;

namespace {

// Gives UNKNOWN for an empty expression, so the type predicates below can be asked about a missing
// operand without reading its type.
type_t baseOf(const expression_t& e)
{
    return e.empty() ? type_t::UNKNOWN : e.getType().getBase();
}

// A default type stands in for that of an empty expression, for the compatibility tests that take
// types rather than expressions.
type_t typeOf(const expression_t& e)
{
    return e.empty() ? type_t() : e.getType();
}

// Booleans count as integers throughout the checker. Code that needs a true INT, such as the
// increment case in checkNode, must compare the base itself.
bool isIntegerBase(const type_t& base)
{
    return base == type_t::INT || base == type_t::BOOL;
}

// Relies on the order of the kinds: the assignment kinds must stay together, with ASSIGN first and
// ASSRSHIFT last. A kind inserted between them would count as an assignment.
bool isAssignment(kind_t kind)
{
    return kind >= ASSIGN && kind <= ASSRSHIFT;
}

bool sameRecord(const type_t& a, const type_t& b)
{
    return a.getBase() == type_t::RECORD && b.getBase() == type_t::RECORD &&
        a.getRecordFields() == b.getRecordFields();
}

// Steps down to the element type, so that isLHSValue can compare integer ranges of arrays and
// plain variables alike.
type_t stripArrays(type_t type)
{
    while (type.getBase() == type_t::ARRAY) {
        type = type.getSub();
    }
    return type;
}

} // namespace

// Ranks channels for parameter passing: an argument must rank at least as high as the parameter. A
// plain channel, 2, fits each kind of parameter, while an urgent one, 0, fits only an urgent
// parameter. Urgent is tested first, so an urgent broadcast channel ranks 0.
int channelCapability(const type_t& type)
{
    if (type.hasPrefix(prefix::URGENT)) {
        return 0;
    }
    if (type.hasPrefix(prefix::BROADCAST)) {
        return 1;
    }
    return 2;
}

bool TypeChecker::isInteger(const expression_t& e)
{
    return isIntegerBase(baseOf(e));
}

// First of three nested classes: an integer counts as an invariant, an invariant as a guard, and a
// guard as a constraint. An empty expression counts as an invariant and so belongs to the wider
// classes too.
bool TypeChecker::isInvariant(const expression_t& e)
{
    return e.empty() || baseOf(e) == type_t::INVARIANT || isInteger(e);
}

bool TypeChecker::isGuard(const expression_t& e)
{
    return baseOf(e) == type_t::GUARD || isInvariant(e);
}

bool TypeChecker::isConstraint(const expression_t& e)
{
    return baseOf(e) == type_t::CONSTRAINT || isGuard(e);
}

bool TypeChecker::isClock(const expression_t& e)
{
    return baseOf(e) == type_t::CLOCK;
}

bool TypeChecker::isDiff(const expression_t& e)
{
    return baseOf(e) == type_t::DIFF;
}

bool TypeChecker::isRecord(const expression_t& e)
{
    return baseOf(e) == type_t::RECORD;
}

bool TypeChecker::isVoid(const expression_t& e)
{
    return baseOf(e) == type_t::VOID_TYPE;
}

// Judged by the persistent variables alone: a change to a symbol outside that set does not count
// as a side effect.
bool TypeChecker::isSideEffectFree(const expression_t& e) const
{
    return !e.changesVariable(persistentVariables.get());
}

namespace {

// A process member that is one of its locations.
bool isLocationReference(const expression_t& dot)
{
    const type_t owner = dot[0].getType();
    // A negative index is ruled out here, before it could be used to look up a member.
    if (owner.getBase() != type_t::PROCESS || dot.getIndex() < 0)
        return false;
    const frame_t members = owner.getFrame();
    return dot.getIndex() < members.getSize() &&
        members[dot.getIndex()].getType().getBase() == type_t::LOCATION;
}

} // namespace

// Follows the expression down to the symbol it would write and accepts it if that symbol is not
// constant. For (n, a[2].f) it goes from the comma to its right side, then through the member and
// the index to a.
bool TypeChecker::isLHSValue(const expression_t& root) const
{
    expression_t e = root;
    while (!e.empty()) {
        const kind_t kind = e.getKind();
        if (kind == DOT && isLocationReference(e)) {
            // P.A in a property reads where P is; nothing can write it.
            return false;
        }
        // The postfix forms are missing on purpose of this rule: they fall to the last branch and
        // are not left values.
        if (isAssignment(kind) || kind == PREINCREMENT || kind == PREDECREMENT ||
            kind == ARRAY_INDEX || kind == DOT) {
            e = e[0];
        } else if (kind == COMMA) {
            e = e[1];
        } else if (kind == IDENTIFIER) {
            return !e.getSymbol().getType().hasPrefix(prefix::CONSTANT);
        } else if (kind == INLINEIF) {
            // Both choices must be writable, since which one is taken depends on the condition.
            if (!isLHSValue(e[1]) || !isLHSValue(e[2])) {
                return false;
            }
            const symbol_t first = e[1].getSymbol();
            const symbol_t second = e[2].getSymbol();
            if (first == symbol_t() || second == symbol_t()) {
                return false; // a member that was not found
            }
            const type_t a = stripArrays(first.getType());
            const type_t b = stripArrays(second.getType());
            // Ranges are compared for integers only. Choosing between an int[0,5] and an int[0,7]
            // is refused, as a write of 7 would fit just one of them.
            if (a.getBase() != type_t::INT) {
                return true;
            }
            // Both choices must take the same values.
            return a.getRange().first.equal(b.getRange().first) &&
                a.getRange().second.equal(b.getRange().second);
        } else {
            return false;
        }
    }
    return false;
}

// Stricter than isLHSValue about indices: the reference must name the same element whatever the
// state. With a constant N, a[N] passes, but a[i] fails for a state variable i. An inline if fails
// as well, because it is not among the kinds followed.
bool TypeChecker::isUniqueReference(const expression_t& root) const
{
    expression_t e = root;
    while (!e.empty()) {
        const kind_t kind = e.getKind();
        if (isAssignment(kind) || kind == PREINCREMENT || kind == PREDECREMENT || kind == DOT) {
            e = e[0];
        } else if (kind == COMMA) {
            e = e[1];
        } else if (kind == IDENTIFIER) {
            return !e.getType().hasPrefix(prefix::CONSTANT);
        } else if (kind == ARRAY_INDEX) {
            if (e[1].dependsOn(persistentVariables.get())) {
                return false;
            }
            e = e[0];
        } else {
            return false;
        }
    }
    return false;
}

// Types a binary operator with at least one non-integer operand, as checkNode handles two integers
// before it calls this. The default type returned at the end means that no rule fits, and the
// caller reports it.
type_t TypeChecker::typeOfBinaryNonInt(const expression_t& left, uint32_t kind,
                                       const expression_t& right) const
{
    const bool li = isInteger(left), ri = isInteger(right);
    const bool lc = isClock(left), rc = isClock(right);
    const bool ld = isDiff(left), rd = isDiff(right);
    switch (kind) {
    case PLUS:
        if ((li && rc) || (lc && ri)) {
            return type_t::CLOCK;
        }
        if ((ld && ri) || (li && rd)) {
            return type_t::DIFF;
        }
        break;
    case MINUS:
        // Taking an integer from a clock leaves a clock, as in x - 3. The reverse, 3 - x, matches
        // neither test here and has no type.
        if (lc && ri) {
            return type_t::CLOCK;
        }
        // Subtracting two clocks gives a difference, so x - y can then be compared with an
        // integer.
        if ((ld && ri) || (li && rd) || (lc && rc)) {
            return type_t::DIFF;
        }
        break;
    case AND:
        // The classes are nested, so the narrowest must be tried first. Testing for a constraint
        // earlier would make the conjunction of two invariants a constraint and bar it where an
        // invariant is needed.
        if (isInvariant(left) && isInvariant(right)) {
            return type_t::INVARIANT;
        }
        if (isGuard(left) && isGuard(right)) {
            return type_t::GUARD;
        }
        if (isConstraint(left) && isConstraint(right)) {
            return type_t::CONSTRAINT;
        }
        break;
    case OR:
        // Not symmetric: only an integer on the left keeps a guard a guard.
        if (li && isGuard(right)) {
            return type_t::GUARD;
        }
        // A guard on the left with an integer on the right ends here and becomes a constraint,
        // unlike the same operands swapped.
        if (isConstraint(left) && isConstraint(right)) {
            return type_t::CONSTRAINT;
        }
        break;
    case LT:
    case LE:
        // Operand order decides the class: x < 5 is an invariant, but 5 < x bounds the clock from
        // below and is a guard by the next test.
        if ((lc && rc) || (lc && ri) || (ld && ri) || (li && rd)) {
            return type_t::INVARIANT;
        }
        if (li && rc) {
            return type_t::GUARD;
        }
        break;
    case GE:
    case GT:
        if ((lc && rc) || (li && rc) || (ld && ri) || (li && rd)) {
            return type_t::INVARIANT;
        }
        // The mirror of (int, clock) above: a clock bounded from below by an
        // integer. A condition as the bound would compile as a clock term.
        if (lc && ri) {
            return type_t::GUARD;
        }
        break;
    case EQ:
    case NEQ:
        if ((lc && rc) || (lc && ri) || (li && rc) || (ld && ri) || (li && rd)) {
            // An equality pins one value and can serve as a guard. An inequality such as x != 3
            // leaves values on both sides of 3, so it gets the wider type.
            return kind == EQ ? type_t::GUARD : type_t::CONSTRAINT;
        }
        break;
    default: break;
    }
    return type_t();
}

// A clock can be set from an integer but not from another clock, and whole arrays cannot be
// assigned. Records must share the same fields.
bool TypeChecker::areAssignmentCompatible(const type_t& left, const type_t& right)
{
    const type_t base = left.getBase();
    if (base == type_t::CLOCK || base == type_t::INT || base == type_t::BOOL) {
        return isIntegerBase(right.getBase());
    }
    if (base == type_t::RECORD) {
        return sameRecord(left, right);
    }
    return false;
}

// Goes down both types one array level at a time and decides at the first level that is not an
// array. Sizes are compared as expressions and not evaluated, so this needs no interpreter and
// cannot fail on a parameter.
bool TypeChecker::areInlineIfCompatible(const type_t& first, const type_t& second)
{
    type_t a = first, b = second;
    for (;;) {
        const type_t base = a.getBase();
        if (base == type_t::INT || base == type_t::BOOL) {
            return isIntegerBase(b.getBase());
        }
        if (base == type_t::CLOCK) {
            return b.getBase() == type_t::CLOCK;
        }
        if (base == type_t::CHANNEL) {
            // Both prefixes must agree, because the type of the whole inline if is taken from its
            // first choice.
            return b.getBase() == type_t::CHANNEL &&
                a.hasPrefix(prefix::URGENT) == b.hasPrefix(prefix::URGENT) &&
                a.hasPrefix(prefix::BROADCAST) == b.hasPrefix(prefix::BROADCAST);
        }
        if (base == type_t::RECORD) {
            return sameRecord(a, b);
        }
        if (base != type_t::ARRAY || b.getBase() != type_t::ARRAY ||
            !a.getArraySize().equal(b.getArraySize())) {
            return false;
        }
        a = a.getSub();
        b = b.getSub();
    }
}

// Types a whole expression from the leaves up and returns false if some node failed. For a + b the
// root is pushed, then a is pushed, checked and popped, then b, and only then is the sum checked
// with both operand types known.
bool TypeChecker::annotate(expression_t root)
{
    if (root.empty()) {
        return true;
    }
    // Children first, iteratively: left-leaning chains can be very long.
    struct Pending
    {
        expression_t* node;
        uint32_t nextChild;
        bool childFailed;
    };
    InlineStack<Pending> stack;
    stack.push({&root, 0, false});
    bool result = true;
    while (!stack.empty()) {
        Pending& top = stack.top();
        if (top.nextChild < top.node->getSize()) {
            // The counter moves on before the child is pushed, so the walk resumes at the next
            // child when this entry is on top again. The reference top is not used after the push.
            expression_t& child = (*top.node)[top.nextChild++];
            if (!child.empty()) {
                stack.push({&child, 0, false});
            }
            continue;
        }
        // Every child was annotated, even after a failure; a failed child
        // makes this node fail without a message of its own.
        const bool ok = !top.childFailed && checkNode(*top.node);
        stack.pop();
        // The last entry popped is the root, and its outcome is the result. Otherwise a failure is
        // passed up one level, and so reaches the root step by step.
        if (stack.empty()) {
            result = ok;
        } else if (!ok) {
            stack.top().childFailed = true;
        }
    }
    return result;
}

// Both operands are tested before returning, so a wrong index and a wrong array are reported
// together.
bool TypeChecker::checkArrayIndex(expression_t& e)
{
    const expression_t array = e[0];
    const expression_t index = e[1];
    const bool indexIsInteger = isInteger(index);
    if (!indexIsInteger) {
        handleError(index, "Integer expected here");
    }
    if (baseOf(array) != type_t::ARRAY) {
        handleError(array, "Array expected here");
        return false;
    }
    const type_t element = array.getType().getSub();
    if (!indexIsInteger) {
        return false;
    }
    const Interpreter& interpreter = constants();
    try {
        const int32_t i = interpreter.evaluate(index);
        // Tested before the size is evaluated, so a negative index is caught even when the array
        // size depends on a parameter.
        if (i < 0) {
            handleError(index, "Array index out of range");
            return false;
        }
        const int32_t n = interpreter.evaluate(array.getType().getArraySize());
        // For a size of 3, the index 3 is refused and 2 passes. A size of zero or less is skipped
        // here, since checkType reports it at the declaration.
        if (i >= n && n > 0) {
            handleError(index, "Array index out of range");
            return false;
        }
    } catch (const InterpreterException&) {
        // An index or size not known before the network runs.
    }
    // Reached also when the evaluation threw: an index known only at run time still gives a well
    // typed element.
    e.setType(element);
    return true;
}

// Refuses a count only if it can be evaluated now and is negative; zero passes. The kind serves
// just to choose the message.
bool TypeChecker::checkShiftCount(const expression_t& count, kind_t kind)
{
    assert(kind == BIT_LSHIFT || kind == BIT_RSHIFT || kind == ASSLSHIFT || kind == ASSRSHIFT);
    try {
        if (constants().evaluate(count) >= 0) {
            return true;
        }
    } catch (const InterpreterException&) {
        return true; // a count not known before the network runs
    }
    const bool left = kind == BIT_LSHIFT || kind == ASSLSHIFT;
    handleError(count, left ? "Left shift count is negative" : "Right shift count is negative");
    return false;
}

// Types one node from its children, which annotate has already checked. A case that fails reports
// the fault itself before it returns false, because annotate adds no message.
bool TypeChecker::checkNode(expression_t& e)
{
    const kind_t kind = e.getKind();
    switch (kind) {
    case NOT:
        if (isInteger(e[0])) {
            e.setType(type_t::INT);
        } else if (isConstraint(e[0])) {
            e.setType(type_t::CONSTRAINT);
        } else {
            handleError(e, "Invalid operation for type");
            return false;
        }
        return true;
// The included list expands to one case label per binary operator, all sharing the block below. An
// operator added to the list is then typed here without a change to this switch.
#define BINARY_INSTRUCTION(kind, ...) case kind:
#define BINARY_COMPOSED(kind, ...) case kind:
#include "modellang/binaryoperators.def"
        {
            if (isInteger(e[0]) && isInteger(e[1])) {
                e.setType(type_t::INT);
                return (kind != BIT_LSHIFT && kind != BIT_RSHIFT) || checkShiftCount(e[1], kind);
            }
            // Whole records can be compared for equality and inequality, with an integer result;
            // the other operators have no meaning for them.
            if ((kind == EQ || kind == NEQ) && sameRecord(typeOf(e[0]), typeOf(e[1]))) {
                e.setType(type_t::INT);
                return true;
            }
            const type_t type = typeOfBinaryNonInt(e[0], kind, e[1]);
            if (type == type_t()) {
                handleError(e, "Invalid operands to binary operator");
                return false;
            }
            e.setType(type);
            // Must follow setType, since the bound check asks whether the comparison is an integer
            // one. A bound out of range is reported, yet the node still counts as well typed.
            checkClockBound(e);
            return true;
        }
    case RATE: handleError(e, "Rate expressions are not supported"); return false;
    case ASSIGN:
        if (!areAssignmentCompatible(typeOf(e[0]), typeOf(e[1]))) {
            handleError(e, "Incompatible types");
            return false;
        }
        if (!isLHSValue(e[0])) {
            handleError(e[0], "Left hand side value expected");
            return false;
        }
        // The assignment takes the type of its left side, so it can stand as an operand in turn,
        // as in a = b = 1.
        e.setType(e[0].getType());
        checkClockBound(e);
        return true;
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
        // Clocks stop here: x = 3 is allowed, but x += 3 is not.
        if (!isInteger(e[0]) || !isInteger(e[1])) {
            handleError(e, "Non-integer types must use regular assignment operator.");
            return false;
        }
        if (!isLHSValue(e[0])) {
            handleError(e[0], "Left hand side value expected");
            return false;
        }
        e.setType(e[0].getType());
        return (kind != ASSLSHIFT && kind != ASSRSHIFT) || checkShiftCount(e[1], kind);
    case ARRAY_INDEX: return checkArrayIndex(e);
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
        // The base is compared directly, so unlike in the arithmetic cases a boolean is refused.
        if (baseOf(e[0]) != type_t::INT) {
            handleError(e, "Argument must be an integer value");
            return false;
        }
        if (!isLHSValue(e[0])) {
            handleError(e[0], "Left hand side value expected");
            return false;
        }
        e.setType(type_t::INT);
        return true;
    case UNARY_MINUS:
        if (!isInteger(e[0])) {
            handleError(e, "Invalid operation for type");
            return false;
        }
        e.setType(type_t::INT);
        return true;
    case INLINEIF:
        if (!isInteger(e[0])) {
            handleError(e, "First argument of inline if must be an integer");
            return false;
        }
        if (!areInlineIfCompatible(typeOf(e[1]), typeOf(e[2]))) {
            handleError(e, "Incompatible arguments to inline if");
            return false;
        }
        // The first choice gives the type of the whole. For integers this includes its range, even
        // if the second choice has another one.
        e.setType(e[1].getType());
        return true;
    case COMMA: {
        auto allowed = [](const expression_t& operand) {
            return isInteger(operand) || isClock(operand) || isRecord(operand) || isVoid(operand);
        };
        // Guards, channels and arrays cannot be operands of a comma. A void call can, so it may be
        // placed before a value.
        if (!allowed(e[0]) || !allowed(e[1])) {
            handleError(e, "Arguments must be of integer, clock or record type");
            return false;
        }
        e.setType(e[1].getType());
        return true;
    }
    case FUNCALL:
        if (baseOf(e[0]) != type_t::FUNCTION) {
            handleError(e[0], "A function name was expected here");
            return false;
        }
        // Faulty arguments are reported, but the call stays well typed.
        checkFunctionCallArguments(e);
        // Tested after the arguments, so faults in them are reported even when the result type
        // makes the call invalid.
        if (!givesAValue(e[0].getType().getReturnType())) {
            // A clock, channel or array result is never given back: the
            // call would stand in for one that no state holds.
            handleError(e, "Invalid operation for type");
            return false;
        }
        return true;
    default: return true;
    }
}

// Arguments are compared with parameters only when the counts agree, because otherwise their
// positions may not correspond.
void TypeChecker::checkFunctionCallArguments(expression_t call)
{
    const frame_t parameters = call[0].getType().getParameters();
    const uint32_t expected = static_cast<uint32_t>(parameters.getSize());
    // Child 0 is the function itself, so the arguments start at child 1.
    const uint32_t given = call.getSize() - 1;
    if (expected > given) {
        handleError(call, "Too few arguments");
    } else if (expected < given) {
        // Marks each surplus argument. With 2 parameters and 4 arguments, i takes the values 3 and
        // 4, which are the last two children.
        for (uint32_t i = expected + 1; i <= given; ++i) {
            handleError(call[i], "Too many arguments");
        }
    } else {
        const Interpreter& interpreter = constants();
        for (uint32_t i = 0; i < expected; ++i) {
            checkParameterCompatible(interpreter, parameters[static_cast<int32_t>(i)].getType(),
                                     call[i + 1]);
        }
    }
}

// Narrows the question in steps: first conversion and left value, then array levels, then the base
// type, and last what is particular to that base. The two flags decide how strictly integer ranges
// must agree.
void TypeChecker::checkParameterCompatible(const Interpreter& interpreter, type_t parameter,
                                           expression_t argument)
{
    const bool ref = parameter.hasPrefix(prefix::REFERENCE);
    const bool cst = parameter.hasPrefix(prefix::CONSTANT);
    bool lhs = isLHSValue(argument);
    type_t arg = typeOf(argument);

    // A value parameter converts between booleans and integers.
    if (!ref) {
        if (parameter.getBase() == type_t::INT && arg.getBase() == type_t::BOOL) {
            const position_t at = argument.getPosition();
            // A boolean passed to an integer parameter is treated as an int[0,1].
            arg = type_t::createInteger(expression_t::createConstant(at, 0),
                                        expression_t::createConstant(at, 1));
            // After a conversion the argument no longer counts as a left value, so the range test
            // below evaluates it instead of using its declared range.
            lhs = false;
        } else if (parameter.getBase() == type_t::BOOL && arg.getBase() == type_t::INT) {
            arg = type_t::BOOL;
            lhs = false;
        }
    }

    // A constant reference is exempt, as nothing is written through it.
    if (ref && !cst && !lhs) {
        handleError(argument, "Reference parameter requires left value argument");
        return;
    }

    while (parameter.getBase() == type_t::ARRAY) {
        if (arg.getBase() != type_t::ARRAY) {
            handleError(argument, "Incompatible argument to array parameter");
            return;
        }
        try {
            if (interpreter.evaluate(parameter.getArraySize()) !=
                interpreter.evaluate(arg.getArraySize())) {
                // Reported, and the elements are still compared.
                handleError(argument, "Parameter array size does not match argument array size");
            }
        } catch (const InterpreterException&) {
            // Sizes not known before the network runs are not compared.
        }
        // Both types step down together, so the tests after the loop see the element types.
        parameter = parameter.getSub();
        arg = arg.getSub();
    }

    if (parameter.getBase() != arg.getBase()) {
        handleError(argument, "Incompatible argument");
        return;
    }

    const type_t base = parameter.getBase();
    if (base == type_t::INT) {
        const std::pair<expression_t, expression_t> formal = parameter.getRange();
        if (formal.first.empty()) {
            return;
        }
        // Without a declared range to rely on, the argument is evaluated and its values are joined
        // into one range. An array value holding 1 and 4 gives [1,4], which a parameter of range
        // [0,3] refuses.
        if (!lhs) {
            try {
                std::vector<int32_t> values;
                interpreter.evaluate(argument, values);
                range_t actual;
                for (int32_t value : values) {
                    actual = actual.join(range_t(value));
                }
                if (!interpreter.evaluate(formal).contains(actual)) {
                    handleError(
                        argument,
                        "Range of argument is outside of the range of the formal parameter");
                }
            } catch (const InterpreterException&) {
                // A value known only when the network runs.
            }
            return;
        }
        const std::pair<expression_t, expression_t> declared = arg.getRange();
        range_t p, t;
        try {
            p = interpreter.evaluate(formal);
            t = interpreter.evaluate(declared);
        } catch (const InterpreterException&) {
            // If the bounds cannot be evaluated, a reference still needs them to match as
            // expressions. A value parameter is let through.
            if (ref &&
                (!formal.first.equal(declared.first) || !formal.second.equal(declared.second))) {
                handleError(argument, "Range of argument does not match range of formal parameter");
            }
            return;
        }
        // Take a parameter of range [0,5] and an argument of range [3,9]. A plain reference is
        // refused because the ranges differ, and a constant reference because 9 lies outside. By
        // value it passes, since the ranges share [3,5].
        if (ref && !cst) {
            if (p != t) {
                handleError(argument, "Range of argument does not match range of formal parameter");
                return;
            }
        } else if (ref && cst) {
            if (!p.contains(t)) {
                handleError(argument,
                            "Range of argument is outside of the range of the formal parameter");
                return;
            }
        }
        // Ranges with no value in common are refused, as no value of the argument could fit: [0,5]
        // against [6,9], for example.
        if (p.intersect(t).isEmpty()) {
            handleError(argument,
                        "Range of argument is outside of the range of the formal parameter");
        }
    } else if (base == type_t::RECORD) {
        if (arg.getRecordFields() != parameter.getRecordFields()) {
            handleError(argument, "Argument has incompatible type");
        }
    } else if (base == type_t::CHANNEL) {
        // The argument may rank higher than the parameter but not lower, so a broadcast channel is
        // refused where a plain one is expected.
        if (channelCapability(arg) < channelCapability(parameter)) {
            handleError(argument, "Incompatible channel type");
        }
    }
}

} // namespace ORKA
