// Expression analyses: equality, dependencies and the variables a tree may write.
#include "modellang/expression.h"

#include "modellang/expressionnode.h"
#include "modellang/inlinestack.h"
#include "modellang/system.h"

namespace ORKA {

using namespace Constants;
using namespace expressionnode;

namespace {

// The slot of child i, to walk a tree by pointers into it. The const
// operator[] gives copies; this only reads through the slot.
const expression_t* slot(const expression_t& e, uint32_t i)
{
    return &const_cast<expression_t&>(e)[i];
}

// Calls `test` with every symbol through which `place` refers to a variable
// when used as a place; stops and answers true at the first true answer.
template <class Test>
bool anyPlaceSymbol(const expression_t& place, Test test)
{
    InlineStack<const expression_t*> pending;
    pending.push(&place);
    while (!pending.empty()) {
        const expression_t& e = *pending.take();
        if (e.empty()) {
            continue;
        }
        const kind_t kind = e.getKind();
        if (kind == IDENTIFIER) {
            if (test(e.getSymbol())) {
                return true;
            }
        } else if (isAssignment(kind) || kind == ARRAY_INDEX || kind == PREINCREMENT ||
                   kind == PREDECREMENT) {
            pending.push(slot(e, 0));
        } else if (kind == DOT) {
            const symbol_t member = memberOf(e);
            if (member != symbol_t() && test(member)) {
                return true;
            }
            pending.push(slot(e, 0));
        } else if (kind == INLINEIF) {
            pending.push(slot(e, 2));
            pending.push(slot(e, 1));
        } else if (kind == COMMA) {
            pending.push(slot(e, 1));
        }
    }
    return false;
}

// Adds what assigning `place` writes: the symbol it denotes (the array of a
// subscript, the member of a member access) and the variables it lies in (the
// record of a member, both choices of a conditional), so that a write to a
// field of a global record counts as a write to that record.
void addWrittenPlace(const expression_t& place, std::set<symbol_t>& writes)
{
    const symbol_t denoted = place.getSymbol();
    if (denoted != symbol_t()) {
        writes.insert(denoted);
    }
    anyPlaceSymbol(place, [&writes](const symbol_t& symbol) {
        writes.insert(symbol);
        return false;
    });
}

// The function record and parameters of a call. Only a callee whose type is
// a function type has them: a call of a variable or parameter (rejected by
// the type checker later) has neither.
bool calleeOf(const expression_t& call, const function_t*& function, frame_t& parameters)
{
    if (call.getSize() == 0) {
        return false;
    }
    const symbol_t callee = call[0].getSymbol();
    if (callee == symbol_t()) {
        return false;
    }
    const type_t type = callee.getType();
    if (type.getBase() != type_t::FUNCTION) {
        return false;
    }
    function = static_cast<const function_t*>(callee.getData());
    parameters = type.getParameters();
    return true;
}

bool isWritableReference(const symbol_t& parameter)
{
    const type_t type = parameter.getType();
    return type.hasPrefix(prefix::REFERENCE) && !type.hasPrefix(prefix::CONSTANT);
}

bool intersects(const std::set<symbol_t>& a, const std::set<symbol_t>& b)
{
    const std::set<symbol_t>& small = a.size() <= b.size() ? a : b;
    const std::set<symbol_t>& large = a.size() <= b.size() ? b : a;
    for (const symbol_t& symbol : small) {
        if (large.count(symbol) != 0) {
            return true;
        }
    }
    return false;
}

// Whether the node itself (not its children) may change one of `symbols`.
bool nodeChanges(const expression_t& e, const std::set<symbol_t>& symbols)
{
    const kind_t kind = e.getKind();
    if (isAssignment(kind) || isIncrementOrDecrement(kind)) {
        return e[0].isReferenceTo(symbols);
    }
    if (kind != FUNCALL) {
        return false;
    }
    const function_t* function = nullptr;
    frame_t parameters;
    if (!calleeOf(e, function, parameters)) {
        return false;
    }
    const uint32_t arguments = e.getSize() - 1;
    for (int32_t i = 0; i < parameters.getSize() && static_cast<uint32_t>(i) < arguments; ++i) {
        if (isWritableReference(parameters[i]) && e[i + 1].isReferenceTo(symbols)) {
            return true;
        }
    }
    return function != nullptr && intersects(function->changes, symbols);
}

// Adds what the node itself (not its children) may write.
void collectNodeWrites(const expression_t& e, std::set<symbol_t>& writes)
{
    const kind_t kind = e.getKind();
    if (isAssignment(kind) || isIncrementOrDecrement(kind)) {
        addWrittenPlace(e[0], writes);
        return;
    }
    if (kind != FUNCALL) {
        return;
    }
    const function_t* function = nullptr;
    frame_t parameters;
    if (!calleeOf(e, function, parameters)) {
        return;
    }
    if (function != nullptr) {
        writes.insert(function->changes.begin(), function->changes.end());
    }
    const uint32_t arguments = e.getSize() - 1;
    for (int32_t i = 0; i < parameters.getSize() && static_cast<uint32_t>(i) < arguments; ++i) {
        if (isWritableReference(parameters[i])) {
            addWrittenPlace(e[i + 1], writes);
        }
    }
}

// Calls `visit` on every node of the tree until it answers true.
template <class Visit>
bool anyNode(const expression_t& root, Visit visit)
{
    InlineStack<const expression_t*> pending;
    pending.push(&root);
    while (!pending.empty()) {
        const expression_t& e = *pending.take();
        if (e.empty()) {
            continue;
        }
        if (visit(e)) {
            return true;
        }
        for (uint32_t i = e.getSize(); i-- > 0;) {
            pending.push(slot(e, i));
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- analyses

bool expression_t::equal(const expression_t& other) const
{
    InlineStack<std::pair<const expression_t*, const expression_t*>> pending;
    pending.push({this, &other});
    while (!pending.empty()) {
        const auto [a, b] = pending.take();
        if (a->data == b->data) {
            continue;
        }
        if (a->empty() || b->empty()) {
            return false;
        }
        const expression_data& x = *a->data;
        const expression_data& y = *b->data;
        if (x.size != y.size || x.kind != y.kind || x.value != y.value || x.symbol != y.symbol) {
            return false;
        }
        for (uint32_t i = x.size; i-- > 0;) {
            pending.push({&x.children[i], &y.children[i]});
        }
    }
    return true;
}

expression_t expression_t::clone() const
{
    expression_t copy = createWithChildren(data->position, data->kind, data->value, data->children,
                                           data->size, data->type);
    copy.data->symbol = data->symbol;
    return copy;
}

bool expression_t::dependsOn(const std::set<symbol_t>& symbols) const
{
    return anyNode(*this, [&symbols](const expression_t& e) {
        return e.data->kind == IDENTIFIER && symbols.count(e.data->symbol) != 0;
    });
}

bool expression_t::isReferenceTo(const std::set<symbol_t>& symbols) const
{
    return anyPlaceSymbol(
        *this, [&symbols](const symbol_t& symbol) { return symbols.count(symbol) != 0; });
}

bool expression_t::changesVariable(const std::set<symbol_t>& symbols) const
{
    return anyNode(*this, [&symbols](const expression_t& e) { return nodeChanges(e, symbols); });
}

void expression_t::collectPossibleWrites(std::set<symbol_t>& writes) const
{
    anyNode(*this, [&writes](const expression_t& e) {
        collectNodeWrites(e, writes);
        return false;
    });
}

} // namespace ORKA
