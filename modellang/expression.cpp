// Expression nodes: storage, counted handles and the factories.
#include "modellang/expression.h"

#include <cassert>

#include "modellang/binaryoperators.h"
#include "modellang/expressionnode.h"
#include "modellang/inlinestack.h"
#include "modellang/system.h"

namespace ORKA {

using namespace Constants;
using namespace expressionnode;

namespace expressionnode {

// The binary operators plus the assignments. Other kinds with two children, such as COMMA and
// ARRAY_INDEX, are not included, so childCount lists those itself.
bool isInfix(kind_t kind)
{
    return isBinaryOperator(kind) || (kind >= ASSIGN && kind <= ASSRSHIFT);
}

// Relies on the assignment kinds being numbered without gaps, from ASSIGN (40) to ASSRSHIFT (50).
bool isAssignment(kind_t kind)
{
    return kind >= ASSIGN && kind <= ASSRSHIFT;
}

bool isIncrementOrDecrement(kind_t kind)
{
    return kind >= POSTINCREMENT && kind <= PREDECREMENT;
}

// Looks the member up in the record type of the operand, so `dot` must be a DOT node whose operand
// is not empty. The index is checked here because createDot stores it unchecked.
symbol_t memberOf(const expression_t& dot)
{
    const frame_t members = dot[0].getType().getFrame();
    const int32_t index = dot.getIndex();
    if (index < 0 || index >= members.getSize()) {
        return symbol_t();
    }
    return members[index];
}

} // namespace expressionnode

namespace {

// The number of children a node of the kind has.
uint32_t childCount(kind_t kind, int32_t value)
{
    if (isInfix(kind)) {
        return 2;
    }
    // Kinds not listed, such as identifiers, constants and the property quantifiers, are leaves.
    // For LIST and FUNCALL the value is the count, and a negative one is treated as 0.
    switch (kind) {
    case RATE:
    case NOT:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
    case UNARY_MINUS:
    case DOT:
    case SYNC: return 1;
    case LEADSTO:
    case ARRAY_INDEX:
    case COMMA: return 2;
    case INLINEIF: return 3;
    case LIST:
    case FUNCALL: return value > 0 ? static_cast<uint32_t>(value) : 0;
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- handles

expression_t::expression_t(kind_t kind, const position_t& position)
{
    const uint32_t size = childCount(kind, 0);
    // The count starts at 1 for the handle under construction.
    data = new expression_data{
        1,          position, kind, 0,
        symbol_t(), type_t(), size, size != 0 ? new expression_t[size] : nullptr};
}

expression_t::expression_t(const expression_t& other) noexcept : data(other.data)
{
    if (data != nullptr) {
        ++data->count;
    }
}

expression_t& expression_t::operator=(const expression_t& other) noexcept
{
    // `other` may be a child slot of the old node, as in e = e[0]. Reading and counting the new
    // node before the release keeps it alive when the old tree is freed; the same order makes
    // self-assignment harmless.
    expression_data* old = data;
    data = other.data;
    if (data != nullptr) {
        ++data->count;
    }
    release(old);
    return *this;
}

expression_t& expression_t::operator=(expression_t&& other) noexcept
{
    // The swap leaves the old node with `other`, which releases it when it is destroyed or
    // reassigned. Moving a handle onto itself changes nothing.
    std::swap(data, other.data);
    return *this;
}

expression_t::~expression_t()
{
    release(data);
}

void expression_t::release(expression_data* node) noexcept
{
    // Nodes still held elsewhere only lose one count; the code below runs for the last handle.
    if (node == nullptr || --node->count != 0) {
        return;
    }
    // Dying nodes whose children are still to be looked at form a stack
    // linked through the handle in each one's last child slot, which is
    // detached before it is reused: freeing a tree of any shape and size
    // takes no memory, so that it cannot fail while memory is short.
    expression_data* pending = nullptr;
    // Takes a node whose count has reached 0. A leaf is freed at once; any other node is pushed on
    // the pending stack, and the loop goes on into its last child if that died too. Every pushed
    // node thus has its last child already dealt with. For a PLUS over two unshared leaves, PLUS
    // is pushed and the right leaf is freed here; the left one follows in the loop below.
    auto bury = [&pending](expression_data* dying) {
        while (dying->size != 0) {
            expression_data* last = dying->children[dying->size - 1].data;
            dying->children[dying->size - 1].data = pending;
            pending = dying;
            if (last == nullptr || --last->count != 0) {
                return;
            }
            dying = last;
        }
        delete[] dying->children;
        delete dying;
    };
    bury(node);
    while (pending != nullptr) {
        expression_data* current = pending;
        expression_t& link = current->children[current->size - 1];
        // Pop the node before burying its children, which push onto the same stack. The link must
        // be nulled because delete[] runs the destructor of every slot and would otherwise release
        // the next pending node.
        pending = link.data;
        link.data = nullptr;
        // Stops before the last slot, whose child bury has already released. Each slot is nulled
        // first so that delete[] does not count its child down a second time.
        for (uint32_t i = 0; i + 1 < current->size; ++i) {
            expression_data* child = current->children[i].data;
            current->children[i].data = nullptr;
            if (child != nullptr && --child->count == 0) {
                bury(child);
            }
        }
        delete[] current->children;
        delete current;
    }
}

kind_t expression_t::getKind() const
{
    assert(data != nullptr);
    return data->kind;
}

position_t expression_t::getPosition() const
{
    assert(data != nullptr);
    return data->position;
}

type_t expression_t::getType() const
{
    assert(data != nullptr);
    return data->type;
}

void expression_t::setType(type_t type)
{
    assert(data != nullptr);
    // The node is shared, so the new type shows through every handle to it.
    data->type = std::move(type);
}

int32_t expression_t::getValue() const
{
    assert(data != nullptr);
    return data->value;
}

int32_t expression_t::getIndex() const
{
    assert(data != nullptr);
    // The same field as getValue; which reading makes sense depends on the kind.
    return data->value;
}

synchronisation_t expression_t::getSync() const
{
    assert(data != nullptr);
    return static_cast<synchronisation_t>(data->value);
}

uint32_t expression_t::getSize() const
{
    return data != nullptr ? data->size : 0;
}

// Writing to the slot changes the node for all its holders. A node must not be placed below
// itself: the counts in such a cycle would never reach 0.
expression_t& expression_t::operator[](uint32_t i)
{
    assert(data != nullptr && i < data->size);
    return data->children[i];
}

expression_t expression_t::operator[](uint32_t i) const
{
    assert(data != nullptr && i < data->size);
    return data->children[i];
}

expression_t& expression_t::get(uint32_t i)
{
    assert(data != nullptr && i < data->size);
    return data->children[i];
}

expression_t expression_t::get(uint32_t i) const
{
    assert(data != nullptr && i < data->size);
    return data->children[i];
}

bool expression_t::operator<(const expression_t& other) const
{
    // Compares as integers because the built-in < on pointers to unrelated objects has no
    // specified result. The order is by address and can differ from run to run.
    return data != nullptr && other.data != nullptr &&
        reinterpret_cast<uintptr_t>(data) < reinterpret_cast<uintptr_t>(other.data);
}

// Follows one child per step until a kind decides the answer. For a[i][j] it passes two
// ARRAY_INDEX nodes and returns the symbol of a; for a[i].x it stops at the DOT and returns the
// member x, not a.
symbol_t expression_t::getSymbol() const
{
    const expression_t* e = this;
    while (!e->empty()) {
        const kind_t kind = e->data->kind;
        if (kind == IDENTIFIER) {
            return e->data->symbol;
        }
        if (isAssignment(kind) || kind == ARRAY_INDEX || kind == PREINCREMENT ||
            kind == PREDECREMENT || kind == SYNC) {
            e = &e->data->children[0];
        } else if (kind == DOT) {
            return memberOf(*e);
        } else if (kind == INLINEIF || kind == COMMA) {
            // Child 1 is the first choice of a conditional, whose other choice is not looked at,
            // or the right operand of a comma.
            e = &e->data->children[1];
        } else {
            break;
        }
    }
    return symbol_t();
}

// ---------------------------------------------------------------- factories

expression_t expression_t::createWithChildren(const position_t& position, kind_t kind,
                                              int32_t value, const expression_t* children,
                                              uint32_t count, type_t type)
{
    // The slots follow the kind; children beyond them are dropped and
    // missing ones stay empty, so getSize() always matches the slots.
    const uint32_t size = childCount(kind, value);
    expression_t result;
    result.data = new expression_data{
        1,          position,        kind, value,
        symbol_t(), std::move(type), size, size != 0 ? new expression_t[size] : nullptr};
    // Both limits matter: `size` bounds the slots and `count` the caller's array. Copying a handle
    // shares the child instead of duplicating its subtree.
    for (uint32_t i = 0; i < size && i < count; ++i) {
        result.data->children[i] = children[i];
    }
    return result;
}

expression_t expression_t::createConstant(const position_t& position, int32_t value)
{
    return createWithChildren(position, CONSTANT_VALUE, value, nullptr, 0, type_t::INT);
}

expression_t expression_t::createIdentifier(const position_t& position, symbol_t symbol)
{
    // The type is read from the symbol before the symbol is moved into the node.
    expression_t result =
        createWithChildren(position, IDENTIFIER, 0, nullptr, 0,
                           symbol != symbol_t() ? symbol.getType() : type_t::UNKNOWN);
    result.data->symbol = std::move(symbol);
    return result;
}

expression_t expression_t::createUnary(const position_t& position, kind_t kind,
                                       expression_t operand, type_t type)
{
    return createWithChildren(position, kind, 0, &operand, 1, std::move(type));
}

expression_t expression_t::createBinary(const position_t& position, kind_t kind, expression_t left,
                                        expression_t right, type_t type)
{
    // The array order becomes the child order; for an assignment, child 0 is the target, as
    // getSymbol expects.
    const expression_t children[2] = {std::move(left), std::move(right)};
    return createWithChildren(position, kind, 0, children, 2, std::move(type));
}

expression_t expression_t::createTernary(const position_t& position, kind_t kind,
                                         expression_t first, expression_t second,
                                         expression_t third, type_t type)
{
    const expression_t children[3] = {std::move(first), std::move(second), std::move(third)};
    return createWithChildren(position, kind, 0, children, 3, std::move(type));
}

expression_t expression_t::createNary(const position_t& position, kind_t kind,
                                      const std::vector<expression_t>& children, type_t type)
{
    // The number of children is passed twice: as the value, from which childCount sizes a LIST or
    // FUNCALL, and as the length of the array to copy. Three children give value 3 and three
    // slots.
    return createWithChildren(position, kind, static_cast<int32_t>(children.size()),
                              children.data(), static_cast<uint32_t>(children.size()),
                              std::move(type));
}

expression_t expression_t::createDot(const position_t& position, expression_t operand,
                                     int32_t index, type_t type)
{
    return createWithChildren(position, DOT, index, &operand, 1, std::move(type));
}

expression_t expression_t::createSync(const position_t& position, expression_t channel,
                                      synchronisation_t direction)
{
    // The direction is kept in the integer field, from which getSync casts it back.
    return createWithChildren(position, SYNC, direction, &channel, 1, type_t());
}

expression_t expression_t::createDeadlock(const position_t& position)
{
    return createWithChildren(position, DEADLOCK, 0, nullptr, 0, type_t::CONSTRAINT);
}

} // namespace ORKA
