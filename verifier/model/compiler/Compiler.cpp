/*
 * Translates typed expression trees into words for a stack machine, appended to a shared Program.
 * The compile methods note the program's size, emit code, close it with halt and wrap the start
 * address in a ProgramExpression. The recursion runs through addExpression, whose answer tells
 * whether its code leaves a reference (a table index, true) or a plain value (false); addValue and
 * addRef turn that answer into what the enclosing operator needs. Forward jumps are emitted with
 * their operand left open and patched once the target address is known. Working storage for copies
 * and held references is added to the variable table during compilation, so emitting code also
 * changes the table.
 */
#include "verifier/model/compiler/Compiler.h"

#include <cassert>

#include "verifier/model/NestingGuard.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/conditions/NormalisationHelper.h"
#include "verifier/model/exceptions.h"

using namespace ORKA;
using namespace ORKA::Constants;

namespace {

// Relies on the kinds from LT to GT being numbered without strangers among them: a kind inserted
// there would count as a comparison and, if typed as a guard or invariant, end up in
// addClockCondition.
bool isComparison(kind_t kind)
{
    return kind >= LT && kind <= GT;
}

// The included list expands to one case per operator, and addExpression expands the same list into
// its case labels, so an operator added there reaches both. A compound assignment shares the
// opcode of its plain operator and needs its case here by hand. ASSPLUS and ASSMINUS have none
// because they are emitted with increment.
Opcode opcodeOf(kind_t kind)
{
    switch (kind) {
// clang-format off
#define BINARY_INSTRUCTION(kind, opcode, ...) case kind: return Opcode::opcode;
// clang-format on
#include "modellang/binaryoperators.def"
    case ASSDIV: return Opcode::div;
    case ASSMOD: return Opcode::mod;
    case ASSMULT: return Opcode::mult;
    case ASSAND: return Opcode::band;
    case ASSOR: return Opcode::bor;
    case ASSXOR: return Opcode::bxor;
    case ASSLSHIFT: return Opcode::blsh;
    case ASSRSHIFT: return Opcode::brsh;
    default: assert(false); return Opcode::nop;
    }
}

} // namespace

// The scope is not part of the assertion, but it must be set before an identifier is compiled,
// since resolve looks names up through it.
Compiler::Compiler(Program* program, VariableTable* table, Interpreter* interpreter,
                   Variable* scope)
    : program(program), table(table), scope(scope), interpreter(interpreter)
{
    assert(program && table && interpreter);
}

Compiler::~Compiler() = default;

Compiler& Compiler::add(int word)
{
    program->add(currentLine, word);
    return *this;
}

// Returns the address of the first reserved word. Whoever reserves words must fill each of them
// with set before the code runs.
int Compiler::skip(int n)
{
    return program->skip(currentLine, n);
}

Compiler& Compiler::set(int address, int word)
{
    *program->get(address) = word;
    return *this;
}

int Compiler::last() const
{
    return program->size();
}

// Words emitted from here on carry this line. An empty expression has no position, so the previous
// line stays in force.
void Compiler::addLine(expression_t e)
{
    if (!e.empty())
        currentLine = e.getPosition().first_line;
}

void Compiler::addPush(int value)
{
    add(Opcode::push).add(value);
}

// The start is read before the first word goes out, and execution runs on from there to halt, so
// no unrelated code may be appended in between. The answer of addExpression is dropped: the
// finished code may leave a reference, and compileValue is the choice where the content is needed.
base::Pointer<ProgramExpression> Compiler::compileExpression(expression_t e)
{
    const int start = last();
    addLine(e);
    addExpression(e);
    add(Opcode::halt);
    return new ProgramExpression(program, start);
}

base::Pointer<ProgramExpression> Compiler::compileValue(expression_t e)
{
    const int start = last();
    addLine(e);
    addValue(e);
    add(Opcode::halt);
    return new ProgramExpression(program, start);
}

base::Pointer<ProgramExpression> Compiler::compileFrameInitialisation(frame_t frame)
{
    const int start = last();
    addFrameInitialisation(frame, {});
    add(Opcode::halt);
    return new ProgramExpression(program, start);
}

// If x has index 7 and holds 3, addExpression leaves 7 and loadvar turns it into 3. An expression
// that already leaves a value must not be loaded again, or the value would be taken for an index.
void Compiler::addValue(expression_t e)
{
    if (addExpression(e))
        add(Opcode::loadvar);
}

// For operands that are assigned to, indexed or copied. The assertion disappears under NDEBUG, so
// the caller must make sure that the expression yields a reference.
void Compiler::addRef(expression_t e)
{
    const bool reference = addExpression(e);
    assert(reference);
    (void)reference;
}

Variable* Compiler::resolve(expression_t identifier) const
{
    Variable* v = scope->resolve(identifier.getSymbol());
    if (!v)
        throw Bug("Cannot resolve identifier %s", identifier.toString().c_str());
    return v;
}

// Each call adds another table entry, so two sites do not share one, while repeated runs of the
// same code reuse theirs. The full int32 range lets it take any word.
Variable* Compiler::addTemporary()
{
    return table->addStaticVariable(nullptr, symbol_t(), "", INT32_MIN, INT32_MAX);
}

bool Compiler::addExpression(expression_t e)
{
    const NestingGuard level(nesting);
    const kind_t kind = e.getKind();
    if (kind == AND) {
        // The copy is used up by the jump test and the original stays as the result. With a = 0
        // the jump leaves that 0 and skips b, including its side effects; otherwise land joins a
        // and b.
        addValue(e[0]);
        add(Opcode::copy).add(Opcode::jmpz);
        const int exit = skip(1);
        addValue(e[1]);
        add(Opcode::land);
        set(exit, last());
        return false;
    }
    // Only comparisons are clock conditions; a disjunction typed as a guard
    // (an integer or a clock comparison) compiles by kind like any other.
    const type_t base = e.getType().getBase();
    if (isComparison(kind) && (base == type_t::INVARIANT || base == type_t::GUARD)) {
        addClockCondition(e);
        return false;
    }
    switch (kind) {
    case MINUS:
        // There is no subtraction here: 7 - 2 becomes 7, then 2 negated to -2, then plus, giving
        // 5.
        addValue(e[0]);
        addValue(e[1]);
        add(Opcode::uminus).add(Opcode::plus);
        return false;
        // The operators of one instruction (AND short circuits above).
#define BINARY_INSTRUCTION(kind, ...) case kind:
#include "modellang/binaryoperators.def"
        assert(kind != AND);
        if (kind == EQ && e[0].getType().getBase() == type_t::RECORD) {
            addRecordComparison(e);
            return false;
        }
        addValue(e[0]);
        addValue(e[1]);
        add(opcodeOf(kind));
        return false;
    case NEQ:
        if (e[0].getType().getBase() == type_t::RECORD) {
            addRecordComparison(e);
            return false;
        }
        addValue(e[0]);
        addValue(e[1]);
        add(Opcode::eq).add(Opcode::lnot);
        return false;
    case GE:
        // Computed as not (a < b), and GT below as not (a <= b). Negating the result instead of
        // swapping the operands keeps their evaluation left to right.
        addValue(e[0]);
        addValue(e[1]);
        add(Opcode::lt).add(Opcode::lnot);
        return false;
    case GT:
        addValue(e[0]);
        addValue(e[1]);
        add(Opcode::le).add(Opcode::lnot);
        return false;
    case OR: {
        // Uses the negated operands so that jmpz can skip b. With a = 1 the stack holds 0, the
        // jump is taken and the final lnot gives 1. With a = 0 it holds 1, b is evaluated, and not
        // (not a and not b) is the answer.
        addValue(e[0]);
        add(Opcode::lnot).add(Opcode::copy).add(Opcode::jmpz);
        const int exit = skip(1);
        addValue(e[1]);
        add(Opcode::lnot).add(Opcode::land);
        set(exit, last());
        add(Opcode::lnot);
        return false;
    }
    case NOT:
        addValue(e[0]);
        add(Opcode::lnot);
        return false;
    case ASSIGN: {
        const type_t target = e[0].getType().getBase();
        // The target's reference goes below the new value, and assign leaves that reference on the
        // stack. This is why the case answers true and an assignment can itself be an operand.
        addRef(e[0]);
        if (target == type_t::INT || target == type_t::CLOCK) {
            addValue(e[1]);
            add(Opcode::assign);
        } else if (target == type_t::BOOL) {
            addValue(e[1]);
            // Two negations reduce any non-zero value to 1, for instance 5 to 0 to 1, so a boolean
            // variable only receives 0 or 1.
            add(Opcode::lnot).add(Opcode::lnot).add(Opcode::assign);
        } else if (target == type_t::RECORD || target == type_t::ARRAY) {
            // Equal shapes (the checker's rule): a copy leaf by leaf.
            addRef(e[1]);
            add(Opcode::assignN);
        } else {
            throw Bug("Not supported");
        }
        return true;
    }
    case ASSPLUS:
        addRef(e[0]);
        addValue(e[1]);
        add(Opcode::increment);
        return true;
    case ASSMINUS:
        addRef(e[0]);
        addValue(e[1]);
        add(Opcode::uminus).add(Opcode::increment);
        return true;
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
        addRef(e[0]);
        // One copy of the reference is loaded, the other waits for assign. For x *= 2 with x = 6
        // the stack goes r, r r, r 6, r 6 2, r 12, r. The old value is read before the right side
        // is evaluated.
        add(Opcode::copy).add(Opcode::loadvar);
        addValue(e[1]);
        add(opcodeOf(kind));
        if (e[0].getType().getBase() == type_t::BOOL)
            add(Opcode::lnot).add(Opcode::lnot);
        add(Opcode::assign);
        return true;
    case IDENTIFIER:
        addPush(static_cast<int>(resolve(e)->getIndex()));
        if (e.getType().hasPrefix(prefix::REFERENCE))
            add(Opcode::loadvar); // the parameter holds the reference
        return true;
    case CONSTANT_VALUE: addPush(e.getValue()); return false;
    case ARRAY_INDEX:
        addRef(e[0]);
        addValue(e[1]);
        add(Opcode::array);
        return true;
    case POSTINCREMENT:
    case POSTDECREMENT:
        addRef(e[0]);
        // Keeps the old value beneath the update. With x = 5 the stack goes r, r r, r 5, 5 r, 5 r
        // r, 5 r 5, 5 r 6; assign stores 6 and leaves 5 r, and pop leaves 5. The result is a
        // value, not a reference.
        add(Opcode::copy)
            .add(Opcode::loadvar)
            .add(Opcode::swap)
            .add(Opcode::copy)
            .add(Opcode::loadvar);
        addPush(kind == POSTINCREMENT ? 1 : -1);
        add(Opcode::plus).add(Opcode::assign).add(Opcode::pop);
        return false;
    case PREINCREMENT:
    case PREDECREMENT:
        addRef(e[0]);
        // Unlike the postfix form, the old value is not kept: assign leaves the reference, so a
        // later load sees the updated content.
        add(Opcode::copy).add(Opcode::loadvar);
        addPush(kind == PREINCREMENT ? 1 : -1);
        add(Opcode::plus).add(Opcode::assign);
        return true;
    case UNARY_MINUS:
        addValue(e[0]);
        add(Opcode::uminus);
        return false;
    case DOT:
        addRef(e[0]);
        // A field is selected like an array element, by its position, so the children of a
        // record's Variable must stand in field order.
        addPush(e.getIndex());
        add(Opcode::array);
        return true;
    case INLINEIF: return addInlineIf(e);
    case COMMA:
        // Evaluated for its side effects only; its result, reference or value, must come off the
        // stack before the second operand's result goes on.
        addExpression(e[0]);
        add(Opcode::pop);
        return addExpression(e[1]);
    case SYNC:
        // The sign carries the direction: a channel whose variable holds 3 gives 3 for a send and
        // -3 for a receive.
        addRef(e[0]);
        add(Opcode::loadvar);
        if (e.getSync() == SYNC_RECEIVE)
            add(Opcode::uminus);
        return false;
    case FUNCALL: {
        addCall(e);
        const type_t result = e[0].getType().getReturnType();
        if (result.getBase() != type_t::RECORD)
            return false;
        // The function's result container is shared by all its calls: this
        // call's result gets a copy of its own, so that a later call (in a
        // comparison, another argument) cannot change it while it is used.
        Variable* copy = addVariable(nullptr, result, "", symbol_t());
        addPush(static_cast<int>(copy->getIndex()));
        add(Opcode::swap).add(Opcode::assignN);
        return true;
    }
    default: throw Bug("Cannot build expression");
    }
}

// Both branches must leave the same sort of result, as the code after them cannot know which one
// ran. If only one leaves a reference, that branch gets a loadvar and the whole is a value; if
// both do, the whole stays a reference.
bool Compiler::addInlineIf(expression_t e)
{
    addValue(e[0]);
    add(Opcode::jmpz);
    const int otherwise = skip(1);
    const bool trueIsRef = addExpression(e[1]);
    // Whether the true branch needs a loadvar is known only after the false branch is compiled, so
    // three words are held: loadvar, jmp and target, or jmp, target and a nop that the jump passes
    // over.
    const int patch = skip(3);
    set(otherwise, last());
    const bool falseIsRef = addExpression(e[2]);
    if (trueIsRef && !falseIsRef) {
        set(patch, Opcode::loadvar).set(patch + 1, Opcode::jmp).set(patch + 2, last());
        return false;
    }
    if (!trueIsRef && falseIsRef)
        add(Opcode::loadvar);
    set(patch, Opcode::jmp).set(patch + 1, last()).set(patch + 2, Opcode::nop);
    return trueIsRef && falseIsRef;
}

void Compiler::addRecordComparison(expression_t e)
{
    // A record's own Variable holds no value: the two references are kept in
    // temporaries of this site while the leaves are compared in order.
    Variable* left = table->addStaticVariable(nullptr, symbol_t(), "", 0, INT32_MAX);
    Variable* right = table->addStaticVariable(nullptr, symbol_t(), "", 0, INT32_MAX);
    // Each side is evaluated once here, so its side effects do not repeat for every leaf.
    addPush(static_cast<int>(left->getIndex()));
    addRef(e[0]);
    add(Opcode::assign).add(Opcode::pop);
    addPush(static_cast<int>(right->getIndex()));
    addRef(e[1]);
    add(Opcode::assign).add(Opcode::pop);
    // The running answer starts as true and each leaf is joined to it with land; a record without
    // leaves therefore compares equal.
    addPush(1);
    std::vector<int> path;
    addLeafComparisons(e[0].getType(), path, left, right);
    if (e.getKind() == NEQ)
        add(Opcode::lnot);
}

// Walks the type, not the data, and emits one comparison per leaf: a record of an integer and an
// array of three integers gives four. `path` holds the positions from the record down to the
// current leaf and is restored after each step.
void Compiler::addLeafComparisons(type_t type, std::vector<int>& path, const Variable* left,
                                  const Variable* right)
{
    const type_t base = type.getBase();
    if (base == type_t::RECORD || base == type_t::ARRAY) {
        // Array sizes are evaluated while compiling, so the size must be computable by the
        // interpreter; the emitted code contains no loop.
        const int32_t n = base == type_t::RECORD ? type.getRecordFields().getSize()
                                                 : interpreter->evaluate(type.getArraySize());
        for (int32_t i = 0; i < n; ++i) {
            path.push_back(i);
            addLeafComparisons(base == type_t::RECORD ? type.getRecordFields()[i].getType()
                                                      : type.getSub(),
                               path, left, right);
            path.pop_back();
        }
        return;
    }
    // Starts again from the saved reference for each leaf: path 1, 2 selects field 1, then its
    // element 2, and loads the content.
    for (const Variable* side : {left, right}) {
        addPush(static_cast<int>(side->getIndex()));
        add(Opcode::loadvar);
        for (int position : path) {
            addPush(position);
            add(Opcode::array);
        }
        add(Opcode::loadvar);
    }
    add(Opcode::eq).add(Opcode::land);
}

// Works in two passes, arguments onto the stack and then into the parameter slots. In f(1, f(2,
// 3)) the outer 1 waits on the stack while the inner call fills the same slots with 2 and 3.
void Compiler::addCall(expression_t e)
{
    const expression_t callee = e[0];
    if (callee.getKind() != IDENTIFIER)
        throw Bug("Cannot build expression");
    Variable* function = resolve(callee);
    const frame_t parameters = callee.getType().getParameters();
    const uint32_t count = e.getSize() - 1;
    // Untyped trees (progress measures) are not checked for their arity.
    if (static_cast<int32_t>(count) != parameters.getSize())
        throw Bug("Cannot build expression");

    // Every argument onto the stack first, left to right: a nested call of
    // the same function then cannot overwrite a parameter already stored.
    for (uint32_t i = 0; i < count; ++i) {
        const type_t parameter = parameters[static_cast<int32_t>(i)].getType();
        const expression_t argument = e[i + 1];
        if (parameter.hasPrefix(prefix::REFERENCE)) {
            if (!addExpression(argument)) {
                // A value bound to a reference: it lives in a temporary of
                // this call site, whose reference is passed.
                addPush(static_cast<int>(addTemporary()->getIndex()));
                add(Opcode::swap).add(Opcode::assign);
            }
        } else if (parameter.getBase() == type_t::RECORD) {
            // Copied at once: evaluating later arguments may change it.
            Variable* copy = addVariable(nullptr, parameter, "", symbol_t());
            addPush(static_cast<int>(copy->getIndex()));
            addRef(argument);
            add(Opcode::assignN);
        } else {
            addValue(argument);
            // The checker lets an integer stand for a boolean parameter.
            if (parameter.getBase() == type_t::BOOL && argument.getType().getBase() != type_t::BOOL)
                add(Opcode::lnot).add(Opcode::lnot);
        }
    }
    // Runs backwards because the last argument is on top of the stack. The swap puts the slot's
    // reference below the argument, as assign expects, and pop removes the reference that assign
    // leaves. For a reference parameter the stored word is the table index, which the IDENTIFIER
    // case loads again.
    for (uint32_t i = count; i-- > 0;) {
        const type_t parameter = parameters[static_cast<int32_t>(i)].getType();
        Variable* slot = function->getChild(i);
        if (!slot)
            throw Bug("Cannot build expression");
        addPush(static_cast<int>(slot->getIndex()));
        add(Opcode::swap);
        const bool byValue = !parameter.hasPrefix(prefix::REFERENCE);
        add(byValue && parameter.getBase() == type_t::RECORD ? Opcode::assignN : Opcode::assign);
        add(Opcode::pop);
    }
    addRef(callee);
    add(Opcode::loadvar).add(Opcode::call);
}

// Brings a comparison to the form "difference of two clocks at most, or below, a bound". A lower
// bound swaps the clocks and negates the bound: x - y >= 3 becomes y - x <= -3. Equality needs
// both directions, so x == 5 becomes x <= 5 and -x <= -5. A kind without a case ends in a Bug.
void Compiler::addClockCondition(expression_t e)
{
    NormalisationHelper sides;
    sides.normalise(e[0], true);
    sides.normalise(e[1], false);
    switch (e.getKind()) {
    case LT:
    case LE: addClockExpr(sides.first, sides.second, false, sides.bound, e.getKind() == LT); return;
    case EQ:
        addClockExpr(sides.first, sides.second, false, sides.bound, false);
        addClockExpr(sides.second, sides.first, true, sides.bound, false);
        add(Opcode::land);
        return;
    case GE:
    case GT: addClockExpr(sides.second, sides.first, true, sides.bound, e.getKind() == GT); return;
    default: throw Bug("Cannot normalise %s", e.toString(false).c_str());
    }
}

// Pushes four words in the order cexpr takes them: both clock references, the bound and the
// strictness flag. For x < 5 these are the index of x, 0, 5 and 1. An empty bound counts as 0,
// which needs no negation.
void Compiler::addClockExpr(expression_t x, expression_t y, bool negate, expression_t c,
                            bool strict)
{
    // Reference 0 is the tree root, whose value 0 is the reference clock.
    if (x.empty())
        addPush(0);
    else
        addRef(x);
    if (y.empty())
        addPush(0);
    else
        addRef(y);
    if (c.empty()) {
        addPush(0);
    } else {
        addValue(c);
        if (negate)
            add(Opcode::uminus);
    }
    addPush(strict ? 1 : 0);
    add(Opcode::cexpr);
}
