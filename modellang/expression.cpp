#include "modellang/expression.h"

#include <string_view>

#include "modellang/system.h"

namespace ORKA {

using namespace Constants;

struct expression_t::expression_data {
    int32_t count;
    position_t position;
    kind_t kind;
    int32_t value;
    symbol_t symbol;
    type_t type;
    uint32_t size;
    expression_t* children; // `size` slots, null when there are none
};

namespace {

// A LIFO stack for walking trees without recursion. The first items live in
// the object itself, so the usual shallow walk allocates nothing.
template <class T, size_t INLINE = 32>
class WorkStack {
public:
    bool empty() const { return used == 0 && spill.empty(); }
    void push(const T& item)
    {
        // Items spill only while the inline part is full, so the spilled ones
        // are always the most recent.
        if (used < INLINE) {
            items[used++] = item;
        } else {
            spill.push_back(item);
        }
    }
    T pop()
    {
        if (!spill.empty()) {
            T item = spill.back();
            spill.pop_back();
            return item;
        }
        return items[--used];
    }

private:
    T items[INLINE];
    size_t used = 0;
    std::vector<T> spill;
};

// The slot of child i, to walk a tree by pointers into it. The const
// operator[] gives copies; this only reads through the slot.
const expression_t* slot(const expression_t& e, uint32_t i)
{
    return &const_cast<expression_t&>(e)[i];
}

bool isInfix(kind_t kind)
{
    return (kind >= PLUS && kind <= MAX) || (kind >= LT && kind <= GT) ||
           (kind >= ASSIGN && kind <= ASSRSHIFT);
}

bool isAssignment(kind_t kind)
{
    return kind >= ASSIGN && kind <= ASSRSHIFT;
}

bool isIncrementOrDecrement(kind_t kind)
{
    return kind >= POSTINCREMENT && kind <= PREDECREMENT;
}

// The number of children a node of the kind has.
uint32_t childCount(kind_t kind, int32_t value)
{
    if (isInfix(kind)) {
        return 2;
    }
    switch (kind) {
    case RATE:
    case NOT:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
    case UNARY_MINUS:
    case DOT:
    case SYNC:
        return 1;
    case LEADSTO:
    case ARRAY_INDEX:
    case COMMA:
        return 2;
    case INLINEIF:
        return 3;
    case LIST:
    case FUNCALL:
        return value > 0 ? static_cast<uint32_t>(value) : 0;
    default:
        return 0;
    }
}

const char* infixText(kind_t kind, bool assignmentForm)
{
    switch (kind) {
    case PLUS: return " + ";
    case MINUS: return " - ";
    case MULT: return " * ";
    case DIV: return " / ";
    case MOD: return " % ";
    case BIT_AND: return " & ";
    case BIT_OR: return " | ";
    case BIT_XOR: return " ^ ";
    case BIT_LSHIFT: return " << ";
    case BIT_RSHIFT: return " >> ";
    case AND: return " && ";
    case OR: return " || ";
    case MIN: return " <? ";
    case MAX: return " >? ";
    case LT: return " < ";
    case LE: return " <= ";
    case EQ: return " == ";
    case NEQ: return " != ";
    case GE: return " >= ";
    case GT: return " > ";
    case ASSIGN: return assignmentForm ? " := " : " = ";
    case ASSPLUS: return " += ";
    case ASSMINUS: return " -= ";
    case ASSDIV: return " /= ";
    case ASSMOD: return " %= ";
    case ASSMULT: return " *= ";
    case ASSAND: return " &= ";
    case ASSOR: return " |= ";
    case ASSXOR: return " ^= ";
    case ASSLSHIFT: return " <<= ";
    case ASSRSHIFT: return " >>= ";
    default: return "";
    }
}

// The member a DOT selects, or the empty symbol when its index lies outside
// the frame of the operand's type (the builder makes index -1 after an
// unknown member).
symbol_t memberOf(const expression_t& dot)
{
    const frame_t members = dot[0].getType().getFrame();
    const int32_t index = dot.getIndex();
    if (index < 0 || index >= members.getSize()) {
        return symbol_t();
    }
    return members[index];
}

// Calls `test` with every symbol through which `place` refers to a variable
// when used as a place; stops and answers true at the first true answer.
template <class Test>
bool anyPlaceSymbol(const expression_t& place, Test test)
{
    WorkStack<const expression_t*> pending;
    pending.push(&place);
    while (!pending.empty()) {
        const expression_t& e = *pending.pop();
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
    WorkStack<const expression_t*> pending;
    pending.push(&root);
    while (!pending.empty()) {
        const expression_t& e = *pending.pop();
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

// ---------------------------------------------------------------- handles

expression_t::expression_t(kind_t kind, const position_t& position)
{
    const uint32_t size = childCount(kind, 0);
    data = new expression_data{1, position, kind, 0, symbol_t(), type_t(), size,
                               size != 0 ? new expression_t[size] : nullptr};
}

expression_t::expression_t(const expression_t& other) noexcept : data(other.data)
{
    if (data != nullptr) {
        ++data->count;
    }
}

expression_t& expression_t::operator=(const expression_t& other) noexcept
{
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
    std::swap(data, other.data);
    return *this;
}

expression_t::~expression_t()
{
    release(data);
}

void expression_t::release(expression_data* node) noexcept
{
    if (node == nullptr || --node->count != 0) {
        return;
    }
    // Detach the children of each dying node and free it; children whose
    // count drops to zero wait their turn here instead of on the call stack.
    WorkStack<expression_data*> dying;
    dying.push(node);
    while (!dying.empty()) {
        expression_data* current = dying.pop();
        for (uint32_t i = current->size; i-- > 0;) {
            expression_data* child = current->children[i].data;
            current->children[i].data = nullptr;
            if (child != nullptr && --child->count == 0) {
                dying.push(child);
            }
        }
        delete[] current->children;
        delete current;
    }
}

kind_t expression_t::getKind() const
{
    return data->kind;
}

position_t expression_t::getPosition() const
{
    return data->position;
}

type_t expression_t::getType() const
{
    return data->type;
}

void expression_t::setType(type_t type)
{
    data->type = std::move(type);
}

int32_t expression_t::getValue() const
{
    return data->value;
}

int32_t expression_t::getIndex() const
{
    return data->value;
}

synchronisation_t expression_t::getSync() const
{
    return static_cast<synchronisation_t>(data->value);
}

uint32_t expression_t::getSize() const
{
    return data != nullptr ? data->size : 0;
}

expression_t& expression_t::operator[](uint32_t i)
{
    return data->children[i];
}

expression_t expression_t::operator[](uint32_t i) const
{
    return data->children[i];
}

expression_t& expression_t::get(uint32_t i)
{
    return data->children[i];
}

expression_t expression_t::get(uint32_t i) const
{
    return data->children[i];
}

bool expression_t::operator<(const expression_t& other) const
{
    return data != nullptr && other.data != nullptr &&
           reinterpret_cast<uintptr_t>(data) < reinterpret_cast<uintptr_t>(other.data);
}

int expression_t::getPrecedence() const
{
    return data != nullptr ? getPrecedence(data->kind) : 110;
}

int expression_t::getPrecedence(kind_t kind)
{
    switch (kind) {
    case PLUS:
    case MINUS:
        return 70;
    case MULT:
    case DIV:
    case MOD:
        return 80;
    case BIT_AND:
        return 37;
    case BIT_OR:
        return 30;
    case BIT_XOR:
        return 35;
    case BIT_LSHIFT:
    case BIT_RSHIFT:
        return 60;
    case AND:
        return 25;
    case OR:
        return 20;
    case MIN:
    case MAX:
        return 55;
    case RATE:
        return 100;
    case LT:
    case LE:
    case GE:
    case GT:
        return 50;
    case EQ:
    case NEQ:
        return 40;
    case NOT:
        return 90;
    case ASSIGN:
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
        return 10;
    case EF:
    case EG:
    case AF:
    case AG:
    case LEADSTO:
        return -1;
    case IDENTIFIER:
    case CONSTANT_VALUE:
        return 110;
    case ARRAY_INDEX:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
        return 100;
    case UNARY_MINUS:
        return 90;
    case LIST:
        return -1;
    case DOT:
        return 100;
    case INLINEIF:
        return 15;
    case COMMA:
        return 5;
    case SYNC:
        return 0;
    case DEADLOCK:
    case FUNCALL:
        return 110;
    }
    return 0;
}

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
            e = &e->data->children[1];
        } else {
            break;
        }
    }
    return symbol_t();
}

// ---------------------------------------------------------------- printing

std::string expression_t::toString(bool assignmentForm) const
{
    // Pieces wait on a stack in reverse order of output: a node to print, a
    // fixed text, or a name looked up when its turn comes.
    struct Piece {
        enum What : uint8_t { NODE, TEXT, MEMBER_NAME, CALLEE_NAME } what;
        const expression_t* expr;
        const char* text;
    };
    WorkStack<Piece> pieces;
    auto text = [&pieces](const char* t) { pieces.push({Piece::TEXT, nullptr, t}); };
    auto child = [&pieces, &text](const expression_t& c, bool parenthesised) {
        if (parenthesised) text(")");
        pieces.push({Piece::NODE, &c, nullptr});
        if (parenthesised) text("(");
    };

    std::string out;
    out.reserve(16);
    pieces.push({Piece::NODE, this, nullptr});
    while (!pieces.empty()) {
        const Piece piece = pieces.pop();
        if (piece.what == Piece::TEXT) {
            out += piece.text;
            continue;
        }
        const expression_t& e = *piece.expr;
        if (piece.what == Piece::MEMBER_NAME || piece.what == Piece::CALLEE_NAME) {
            const symbol_t named = piece.what == Piece::MEMBER_NAME ? memberOf(e) : e[0].getSymbol();
            if (named != symbol_t()) {
                out += named.getName();
            }
            continue;
        }
        if (e.empty()) {
            continue;
        }
        const kind_t kind = e.data->kind;
        const int p = getPrecedence(kind);
        const expression_t* c = e.data->children;
        if (isInfix(kind)) {
            child(c[1], c[1].getPrecedence() <= p);
            text(infixText(kind, assignmentForm));
            child(c[0], c[0].getPrecedence() < p);
            continue;
        }
        switch (kind) {
        case NOT:
        case UNARY_MINUS:
            child(c[0], c[0].getPrecedence() < p);
            text(kind == NOT ? "!" : "-");
            break;
        case PREINCREMENT:
        case PREDECREMENT:
            child(c[0], c[0].getPrecedence() < 100);
            text(kind == PREINCREMENT ? "++" : "--");
            break;
        case POSTINCREMENT:
        case POSTDECREMENT:
            text(kind == POSTINCREMENT ? "++" : "--");
            child(c[0], c[0].getPrecedence() < 100);
            break;
        case RATE:
            text("'");
            child(c[0], false);
            break;
        case IDENTIFIER:
            if (e.data->symbol != symbol_t()) {
                out += e.data->symbol.getName();
            }
            break;
        case CONSTANT_VALUE:
            out += std::to_string(e.data->value);
            break;
        case DEADLOCK:
            out += "deadlock";
            break;
        case ARRAY_INDEX:
            text("]");
            child(c[1], false);
            text("[");
            child(c[0], c[0].getPrecedence() < 100);
            break;
        case DOT: {
            const type_t base = c[0].empty() ? type_t::UNKNOWN : c[0].getType().getBase();
            if (base == type_t::PROCESS || base == type_t::RECORD) {
                pieces.push({Piece::MEMBER_NAME, &e, nullptr});
                text(".");
                child(c[0], c[0].getPrecedence() < 100);
            }
            break;
        }
        case INLINEIF:
            child(c[2], c[2].getPrecedence() <= 15);
            text(" : ");
            child(c[1], c[1].getPrecedence() <= 15);
            text(" ? ");
            child(c[0], c[0].getPrecedence() <= 15);
            break;
        case COMMA:
            child(c[1], false);
            text(", ");
            child(c[0], false);
            break;
        case LIST:
            text(" }");
            for (uint32_t i = e.data->size; i-- > 0;) {
                child(c[i], false);
                if (i > 0) text(", ");
            }
            text("{ ");
            break;
        case SYNC:
            if (e.data->value == SYNC_SEND) {
                text("!");
            } else if (e.data->value == SYNC_RECEIVE) {
                text("?");
            }
            child(c[0], false);
            break;
        case FUNCALL:
            if (e.data->size == 0) {
                break;
            }
            text(")");
            for (uint32_t i = e.data->size; i-- > 1;) {
                child(c[i], false);
                if (i > 1) text(", ");
            }
            text("(");
            pieces.push({Piece::CALLEE_NAME, &e, nullptr});
            break;
        default:
            break; // quantifiers, leads-to and unknown codes print nothing
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const expression_t& expression)
{
    return out << expression.toString(false);
}

// ---------------------------------------------------------------- analyses

bool expression_t::equal(const expression_t& other) const
{
    WorkStack<std::pair<const expression_t*, const expression_t*>> pending;
    pending.push({this, &other});
    while (!pending.empty()) {
        const auto [a, b] = pending.pop();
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
    expression_t copy = createWithChildren(data->position, data->kind, data->value,
                                           data->children, data->size, data->type);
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
    return anyPlaceSymbol(*this, [&symbols](const symbol_t& symbol) {
        return symbols.count(symbol) != 0;
    });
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

// ---------------------------------------------------------------- factories

expression_t expression_t::createWithChildren(const position_t& position, kind_t kind,
                                              int32_t value, const expression_t* children,
                                              uint32_t count, type_t type)
{
    // The slots follow the kind; children beyond them are dropped and
    // missing ones stay empty, so getSize() always matches the slots.
    const uint32_t size = childCount(kind, value);
    expression_t result;
    result.data = new expression_data{1, position, kind, value, symbol_t(), std::move(type), size,
                                      size != 0 ? new expression_t[size] : nullptr};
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
    expression_t result = createWithChildren(
        position, IDENTIFIER, 0, nullptr, 0,
        symbol != symbol_t() ? symbol.getType() : type_t::UNKNOWN);
    result.data->symbol = std::move(symbol);
    return result;
}

expression_t expression_t::createUnary(const position_t& position, kind_t kind,
                                       expression_t operand, type_t type)
{
    return createWithChildren(position, kind, 0, &operand, 1, std::move(type));
}

expression_t expression_t::createBinary(const position_t& position, kind_t kind,
                                        expression_t left, expression_t right, type_t type)
{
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
    return createWithChildren(position, SYNC, direction, &channel, 1, type_t());
}

expression_t expression_t::createDeadlock(const position_t& position)
{
    return createWithChildren(position, DEADLOCK, 0, nullptr, 0, type_t::CONSTRAINT);
}

} // namespace ORKA
