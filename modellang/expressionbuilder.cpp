/*
 * Assembles expression trees bottom-up on the fragments stack: an operator callback takes its
 * rightmost operand first, since that one was pushed last, and pushes the combined node. A call is
 * split over exprCallBegin and exprCallEnd, with the arguments pushed in between and a mark in
 * calls tying the two together. Names are looked up in frame, which starts as the system's global
 * frame. Node types are taken from operands or symbols where these settle them and are left
 * UNKNOWN otherwise.
 */
#include "modellang/expressionbuilder.h"

#include <string>

#include "modellang/typeexception.h"

namespace ORKA {

using namespace Constants;

void ExpressionBuilder::ExpressionFragments::pop(size_t n)
{
    // The sizes are unsigned, so without this limit removing 5 from a stack of 3 would wrap around
    // to a huge size.
    if (n > size()) {
        n = size();
    }
    resize(size() - n);
}

ExpressionBuilder::ExpressionBuilder(TimedAutomataSystem* system)
    : system(system), frame(system->getGlobals().frame)
{ }

ExpressionBuilder::~ExpressionBuilder() = default;

expression_t ExpressionBuilder::makeConstant(int32_t value)
{
    return expression_t::createConstant(position, value);
}

void ExpressionBuilder::setErrorHandler(ErrorHandler* handler)
{
    AbstractBuilder::setErrorHandler(handler);
    // Only the marks are dropped; fragments keeps its contents. A mark left from an earlier text
    // could otherwise still match its old slot and capture a later call.
    calls.clear();
}

bool ExpressionBuilder::resolve(const char* name, symbol_t& out) const
{
    return frame.resolve(name, out);
}

void ExpressionBuilder::requireOperands(size_t n)
{
    if (fragments.size() < n) {
        const size_t missing = n - fragments.size();
        // Filling in at the bottom keeps the operands that were pushed nearest the top. With only
        // b on the stack and n = 2 the result is 0, b, so a binary operator sees 0 on its left and
        // b on its right. The insertion also shifts existing entries, which is one way a call mark
        // can lose its callee.
        fragments.insert(fragments.begin(), missing, makeConstant(0));
    }
}

expression_t ExpressionBuilder::takeTop()
{
    if (fragments.empty()) {
        return makeConstant(0);
    }
    expression_t top = std::move(fragments.back());
    fragments.pop_back();
    return top;
}

bool ExpressionBuilder::isType(const char* name)
{
    symbol_t symbol;
    // The symbol is only examined once resolve has succeeded.
    return resolve(name, symbol) && symbol.getType().getBase() == type_t::NTYPE;
}

bool ExpressionBuilder::isLocation(const char* name)
{
    symbol_t symbol;
    return resolve(name, symbol) && symbol.getType() == type_t::LOCATION;
}

bool ExpressionBuilder::allowProcessReferences()
{
    return false;
}

void ExpressionBuilder::exprFalse()
{
    fragments.push_back(makeConstant(0));
}

void ExpressionBuilder::exprTrue()
{
    fragments.push_back(makeConstant(1));
}

void ExpressionBuilder::exprNat(int32_t value)
{
    fragments.push_back(makeConstant(value));
}

void ExpressionBuilder::exprDeadlock()
{
    fragments.push_back(expression_t::createDeadlock(position));
}

void ExpressionBuilder::exprId(const char* varName)
{
    symbol_t symbol;
    if (!resolve(varName, symbol)) {
        // The push precedes the throw so that the enclosing operator still finds one operand for
        // this name.
        exprFalse();
        throw TypeException("Unknown identifier: %s", varName);
    }
    fragments.push_back(expression_t::createIdentifier(position, symbol));
    // Function names fail this test; they reach the stack through exprCallBegin, which does not
    // apply it.
    const type_t base = symbol.getType().getBase();
    if (base != type_t::INT && base != type_t::BOOL && base != type_t::ARRAY &&
        base != type_t::CLOCK && base != type_t::CHANNEL && base != type_t::RECORD &&
        base != type_t::PROCESS && base != type_t::VOID_TYPE) {
        throw TypeException("%s", "Identifier of this type cannot be referenced in an expression");
    }
}

void ExpressionBuilder::exprCallBegin(const char* name)
{
    symbol_t symbol;
    const bool found = resolve(name, symbol);
    fragments.push_back(expression_t::createIdentifier(position, symbol));
    // The mark is recorded even for an unknown name, before the throw, so that exprCallEnd can
    // still find the slot and remove the arguments along with it.
    calls.push_back(CallMark{fragments.size() - 1, fragments.back()});
    if (!found) {
        throw TypeException("Unknown identifier: %s", name);
    }
}

bool ExpressionBuilder::findCallee(size_t& depth)
{
    // A mark is removed whether or not it matches, so it serves at most one exprCallEnd. For
    // f(g(x)) the marks are f at 0 and g at 1; the end of g takes the latter and leaves f for the
    // outer call.
    while (!calls.empty()) {
        const CallMark mark = calls.back();
        calls.pop_back();
        if (mark.depth < fragments.size() && fragments[mark.depth] == mark.callee) {
            depth = mark.depth;
            return true;
        }
    }
    return false;
}

void ExpressionBuilder::exprCallEnd(uint32_t n)
{
    size_t depth;
    if (!findCallee(depth)) {
        // No callee of ours on the stack: read it where a well-formed call
        // puts it, n places below the top, as far as the stack reaches.
        if (fragments.empty()) {
            exprFalse();
            return;
        }
        // With 4 entries and n = 2 the callee is at index 1. With 2 entries and n = 2 the
        // subtraction would wrap, so index 0 is used.
        depth = fragments.size() > n ? fragments.size() - 1 - n : 0;
    }
    const expression_t callee = fragments[depth];
    // Counted from the stack rather than from n, so the call takes exactly what lies above the
    // callee. Depth 1 in a stack of 4 gives 3: the callee and two arguments.
    const size_t count = fragments.size() - depth; // callee and arguments
    const symbol_t symbol = callee.getSymbol();
    if (symbol == symbol_t()) {
        fragments.pop(count);
        exprFalse();
        return;
    }
    const type_t type = symbol.getType();
    const type_t result = type.getBase() == type_t::FUNCTION ? type.getSub() : type_t::VOID_TYPE;
    // Copied before the pop removes the originals. The callee becomes child 0 and the arguments
    // follow in source order, the layout that toString and the write analyses read.
    std::vector<expression_t> children(fragments.begin() + static_cast<std::ptrdiff_t>(depth),
                                       fragments.end());
    fragments.pop(count);
    fragments.push_back(expression_t::createNary(position, FUNCALL, children, result));
}

void ExpressionBuilder::exprArg(uint32_t) { }

void ExpressionBuilder::exprArray()
{
    requireOperands(2);
    expression_t index = takeTop();
    expression_t array = takeTop();
    const type_t arrayType = array.getType();
    const type_t element =
        arrayType.getBase() == type_t::ARRAY ? arrayType.getSub() : type_t::UNKNOWN;
    fragments.push_back(expression_t::createBinary(position, ARRAY_INDEX, array, index, element));
}

namespace {

// Replaces the top (which must exist) by a unary node typed as the operand.
void replaceByUnary(std::vector<expression_t>& stack, const position_t& position, kind_t kind)
{
    // The new node is built from the old top, and its type read, before the assignment replaces
    // that slot.
    expression_t& top = stack.back();
    top = expression_t::createUnary(position, kind, top, top.getType());
}

} // namespace

void ExpressionBuilder::exprPostIncrement()
{
    requireOperands(1);
    replaceByUnary(fragments, position, POSTINCREMENT);
}

void ExpressionBuilder::exprPreIncrement()
{
    requireOperands(1);
    replaceByUnary(fragments, position, PREINCREMENT);
}

void ExpressionBuilder::exprPostDecrement()
{
    requireOperands(1);
    replaceByUnary(fragments, position, POSTDECREMENT);
}

void ExpressionBuilder::exprPreDecrement()
{
    requireOperands(1);
    replaceByUnary(fragments, position, PREDECREMENT);
}

void ExpressionBuilder::exprAssignment(kind_t op)
{
    requireOperands(2);
    expression_t value = takeTop();
    expression_t target = takeTop();
    const type_t type = target.getType();
    fragments.push_back(expression_t::createBinary(position, op, target, value, type));
}

void ExpressionBuilder::exprUnary(kind_t unaryop)
{
    requireOperands(1);
    // Tested after requireOperands, so a unary plus without an operand still leaves one expression
    // on the stack.
    if (unaryop == PLUS) {
        return;
    }
    // Negation gets its own kind, which separates the one-child node from the two-child MINUS.
    const kind_t kind = unaryop == MINUS ? UNARY_MINUS : unaryop;
    expression_t& top = fragments.back();
    top = expression_t::createUnary(position, kind, top, type_t::UNKNOWN);
}

void ExpressionBuilder::exprBinary(kind_t binaryop)
{
    requireOperands(2);
    expression_t right = takeTop();
    expression_t left = takeTop();
    fragments.push_back(
        expression_t::createBinary(position, binaryop, left, right, type_t::UNKNOWN));
}

void ExpressionBuilder::exprInlineIf()
{
    requireOperands(3);
    expression_t otherwise = takeTop();
    expression_t then = takeTop();
    expression_t condition = takeTop();
    const type_t type = then.getType();
    fragments.push_back(
        expression_t::createTernary(position, INLINEIF, condition, then, otherwise, type));
}

void ExpressionBuilder::exprComma()
{
    requireOperands(2);
    expression_t right = takeTop();
    expression_t left = takeTop();
    const type_t type = right.getType();
    fragments.push_back(expression_t::createBinary(position, COMMA, left, right, type));
}

void ExpressionBuilder::exprDot(const char* member)
{
    requireOperands(1);
    expression_t& top = fragments.back();
    const type_t type = top.getType();
    const type_t base = type.getBase();
    if (base != type_t::RECORD && base != type_t::PROCESS) {
        top = expression_t::createDot(position, top, -1, type_t::UNKNOWN);
        errorHandler->handleError("%s", "This is not a structure");
        return;
    }
    const frame_t members = type.getFrame();
    const int32_t index = members.getIndexOf(member);
    if (index == -1) {
        // The text is taken before top is replaced, since the message must show the record and not
        // the failed access.
        const std::string text = top.toString(true);
        top = expression_t::createDot(position, top, -1, type_t::UNKNOWN);
        errorHandler->handleError("%s has no member named %s", text.c_str(), member);
        return;
    }
    const type_t memberType = members[index].getType();
    // Reading the location member of a process thus gives an integer operand, although exprId
    // rejects a location named directly.
    const type_t result = memberType.getBase() == type_t::LOCATION ? type_t::INT : memberType;
    top = expression_t::createDot(position, top, index, result);
}

} // namespace ORKA
