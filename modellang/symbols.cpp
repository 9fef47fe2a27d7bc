/*
 * Implements the counted nodes behind symbols, scopes and types, with name lookup and type
 * printing on top. A frame holds counted symbols, a symbol holds a counted type, and a type may
 * hold a sub type, a frame and expressions; the links from symbol to frame, from child frame to
 * parent and from type to base constant are uncounted. Callers create a frame, add symbols to it
 * and resolve names from the inner scope outwards. The private node constructors differ: frame_t's
 * adds a count, while those of symbol_t and type_t take over a count that already exists.
 */
#include "modellang/symbols.h"

#include <cassert>
#include <unordered_map>
#include <vector>

#include "modellang/expression.h"

namespace ORKA {

// ---------------------------------------------------------------- nodes

struct symbol_t::symbol_data
{
    int32_t count;
    // A counted link here would form a cycle with the frame's symbol list, and neither count could
    // reach zero. A symbol handle kept longer than its frame must not be asked for getFrame.
    frame_t::frame_data* frame; // uncounted: the frame outlives its symbols
    type_t type;
    void* userData;
    std::string name;
    uint64_t sequence; // creation order, the key of symbol sets and maps
};

struct frame_t::frame_data
{
    int32_t count;
    bool hasParent;
    frame_data* parent; // uncounted: the parent outlives its children
    // Holds one count on each entry. Positions are stable because symbols are only appended, which
    // keeps the values in nameIndex valid.
    std::vector<symbol_t> symbols;
    // Maps a name to its position in `symbols`. Unnamed symbols have no entry and are reachable by
    // position only.
    std::unordered_map<std::string, int32_t> nameIndex;
};

struct type_t::type_data
{
    int32_t count;
    // The prefix_t bits or-ed together, for example 12 for CONSTANT (4) with BROADCAST (8).
    uint32_t prefixBits;
    // Uncounted, which works because base nodes are never freed; release therefore leaves it
    // alone.
    type_data* base; // null for a base constant, which is its own base
    type_t sub;
    frame_t frame;
    expression_t arraySize;
    expression_t lower;
    expression_t upper;
};

namespace {

// Starts at 1 so that the empty symbol (sequence 0) orders first.
uint64_t nextSymbolSequence = 1;

// A base type node that is never destroyed, so the base constants can be
// used by any static object, before or after this unit's own statics.
union ImmortalTypeNode
{
    type_t::type_data node;
    // Count 2: one for the static handle, one that is never given back.
    constexpr ImmortalTypeNode() : node{2, 0, nullptr, {}, {}, {}, {}, {}} { }
    // Empty on purpose: a union does not destroy its member by itself, so the node stays usable
    // after static destruction.
    ~ImmortalTypeNode() { }
};

// One slot for each base constant defined below; a new constant needs a larger array and an index
// of its own. constinit makes the compiler reject any initialisation that would have to run at
// start-up.
constinit ImmortalTypeNode baseNodes[18];

} // namespace

// ---------------------------------------------------------------- symbol_t

symbol_t::symbol_t(symbol_data* node) noexcept : data(node) { }

symbol_t::symbol_t(const symbol_t& other) noexcept : data(other.data)
{
    if (data != nullptr) {
        ++data->count;
    }
}

symbol_t& symbol_t::operator=(const symbol_t& other) noexcept
{
    // Counting the new node before releasing the old one also covers self-assignment: a count of 1
    // goes to 2 and back to 1, never through 0.
    symbol_data* old = data;
    data = other.data;
    if (data != nullptr) {
        ++data->count;
    }
    release(old);
    return *this;
}

symbol_t& symbol_t::operator=(symbol_t&& other) noexcept
{
    // The old node moves into `other` and is released when that handle is destroyed or reassigned,
    // so it can live a little longer than the assignment.
    std::swap(data, other.data);
    return *this;
}

symbol_t::~symbol_t()
{
    release(data);
}

void symbol_t::release(symbol_data* node) noexcept
{
    if (node != nullptr && --node->count == 0) {
        delete node;
    }
}

uint64_t symbol_t::sequence() const
{
    return data != nullptr ? data->sequence : 0;
}

std::string symbol_t::getName() const
{
    assert(data != nullptr);
    return data->name;
}

type_t symbol_t::getType() const
{
    assert(data != nullptr);
    return data->type;
}

void symbol_t::setType(type_t type)
{
    assert(data != nullptr);
    data->type = std::move(type);
}

void* symbol_t::getData()
{
    assert(data != nullptr);
    return data->userData;
}

const void* symbol_t::getData() const
{
    assert(data != nullptr);
    return data->userData;
}

void symbol_t::setData(void* value)
{
    assert(data != nullptr);
    data->userData = value;
}

frame_t symbol_t::getFrame() const
{
    assert(data != nullptr);
    // The frame_t constructor adds the count that the returned handle gives back later.
    return frame_t(data->frame);
}

// ---------------------------------------------------------------- frame_t

frame_t::frame_t(frame_data* node) noexcept : data(node)
{
    if (data != nullptr) {
        ++data->count;
    }
}

// Delegates to the node constructor, which takes the count; adding one here as well would leak the
// frame.
frame_t::frame_t(const frame_t& other) noexcept : frame_t(other.data) { }

frame_t& frame_t::operator=(const frame_t& other) noexcept
{
    frame_data* old = data;
    data = other.data;
    if (data != nullptr) {
        ++data->count;
    }
    release(old);
    return *this;
}

frame_t& frame_t::operator=(frame_t&& other) noexcept
{
    std::swap(data, other.data);
    return *this;
}

frame_t::~frame_t()
{
    release(data);
}

void frame_t::release(frame_data* node) noexcept
{
    if (node != nullptr && --node->count == 0) {
        delete node;
    }
}

frame_t frame_t::createFrame()
{
    frame_t result;
    // The node is born with count 1 for `result`, so it is stored directly. Going through the node
    // constructor would raise the count to 2 and the frame would never be freed.
    result.data = new frame_data{1, false, nullptr, {}, {}};
    return result;
}

frame_t frame_t::createFrame(const frame_t& parent)
{
    frame_t result;
    // Only the raw pointer is kept, so the caller must hold the parent for as long as this frame
    // is used.
    result.data = new frame_data{1, true, parent.data, {}, {}};
    return result;
}

bool frame_t::hasParent() const
{
    // Needs a non-empty handle, as getParent does; unlike getSize, neither checks for null.
    return data->hasParent;
}

frame_t frame_t::getParent() const
{
    if (!data->hasParent) {
        throw NoParentException();
    }
    return frame_t(data->parent);
}

int32_t frame_t::getSize() const
{
    return data != nullptr ? static_cast<int32_t>(data->symbols.size()) : 0;
}

symbol_t frame_t::operator[](int32_t index) const
{
    assert(data != nullptr && index >= 0 && static_cast<size_t>(index) < data->symbols.size());
    return data->symbols[index];
}

symbol_t frame_t::getSymbol(int32_t index) const
{
    assert(data != nullptr && index >= 0 && static_cast<size_t>(index) < data->symbols.size());
    return data->symbols[index];
}

int32_t frame_t::getIndexOf(const std::string& name) const
{
    if (data == nullptr) {
        return -1;
    }
    auto found = data->nameIndex.find(name);
    return found != data->nameIndex.end() ? found->second : -1;
}

bool frame_t::resolve(const std::string& name, symbol_t& out) const
{
    // Climbs one scope for each turn and stops at the first hit. With x in both a function frame
    // and its parent, a lookup from the function finds its own x, and the parent is not searched.
    for (const frame_data* frame = data; frame != nullptr;
         frame = frame->hasParent ? frame->parent : nullptr) {
        auto found = frame->nameIndex.find(name);
        if (found != frame->nameIndex.end()) {
            out = frame->symbols[found->second];
            return true;
        }
    }
    return false;
}

symbol_t frame_t::addSymbol(std::string name, type_t type, void* userData)
{
    // The initial count of 1 belongs to the local handle, and the push_back below adds the list's
    // own. The frame must not be the empty handle, because `data` is dereferenced.
    symbol_t symbol(new symbol_t::symbol_data{1, data, std::move(type), userData, std::move(name),
                                              nextSymbolSequence++});
    data->symbols.push_back(symbol);
    // The name is read back from the node because the parameter has been moved from.
    const std::string& stored = symbol.data->name;
    if (!stored.empty()) {
        // An earlier symbol of the same name stays in the list but loses its entry: adding x twice
        // to a new frame leaves x at position 1, while position 0 can still be read by index.
        data->nameIndex[stored] = static_cast<int32_t>(data->symbols.size() - 1);
    }
    return symbol;
}

void frame_t::add(frame_t other)
{
    // Copy first: `other` may be this very frame.
    const std::vector<symbol_t> symbols = other.data->symbols;
    // Adding a frame of two named symbols to itself gives four entries, with the names now
    // pointing to positions 2 and 3. Iterating the live vector would break when push_back
    // reallocates it.
    for (const symbol_t& symbol : symbols) {
        data->symbols.push_back(symbol);
        if (!symbol.data->name.empty()) {
            data->nameIndex[symbol.data->name] = static_cast<int32_t>(data->symbols.size() - 1);
        }
    }
}

// ---------------------------------------------------------------- type_t

constinit const type_t type_t::UNKNOWN(&baseNodes[0].node, adopt_static{});
// Bases are told apart by node address, so each constant needs a slot of its own; two constants on
// one slot would compare equal.
constinit const type_t type_t::VOID_TYPE(&baseNodes[1].node, adopt_static{});
constinit const type_t type_t::CLOCK(&baseNodes[2].node, adopt_static{});
constinit const type_t type_t::INT(&baseNodes[3].node, adopt_static{});
constinit const type_t type_t::BOOL(&baseNodes[4].node, adopt_static{});
constinit const type_t type_t::LOCATION(&baseNodes[5].node, adopt_static{});
constinit const type_t type_t::CHANNEL(&baseNodes[6].node, adopt_static{});
constinit const type_t type_t::TEMPLATE(&baseNodes[7].node, adopt_static{});
constinit const type_t type_t::INSTANCE(&baseNodes[8].node, adopt_static{});
constinit const type_t type_t::FUNCTION(&baseNodes[9].node, adopt_static{});
constinit const type_t type_t::ARRAY(&baseNodes[10].node, adopt_static{});
constinit const type_t type_t::RECORD(&baseNodes[11].node, adopt_static{});
constinit const type_t type_t::PROCESS(&baseNodes[12].node, adopt_static{});
constinit const type_t type_t::NTYPE(&baseNodes[13].node, adopt_static{});
constinit const type_t type_t::INVARIANT(&baseNodes[14].node, adopt_static{});
constinit const type_t type_t::GUARD(&baseNodes[15].node, adopt_static{});
constinit const type_t type_t::DIFF(&baseNodes[16].node, adopt_static{});
constinit const type_t type_t::CONSTRAINT(&baseNodes[17].node, adopt_static{});

type_t::type_t(type_data* node) noexcept : data(node) { }

type_t::type_t(const type_t& other) noexcept : data(other.data)
{
    if (data != nullptr) {
        ++data->count;
    }
}

type_t& type_t::operator=(const type_t& other) noexcept
{
    type_data* old = data;
    data = other.data;
    if (data != nullptr) {
        ++data->count;
    }
    release(old);
    return *this;
}

type_t& type_t::operator=(type_t&& other) noexcept
{
    std::swap(data, other.data);
    return *this;
}

type_t::~type_t()
{
    release(data);
}

void type_t::release(type_data* node) noexcept
{
    // Follow the chain of sub types in a loop: array types nest as deep as
    // the model writes dimensions.
    while (node != nullptr && --node->count == 0) {
        // Read before the delete, since the link is gone with the node. Dropping the last handle
        // on int[3][2] frees the outer array, then the inner one, and stops at the element type if
        // something else still holds it. Clearing the link keeps the node's destructor from
        // releasing the sub type a second time.
        type_data* next = node->sub.data;
        node->sub.data = nullptr; // its count passes to `next`
        delete node;
        node = next;
    }
}

// `base` must be one of the base constants: getBase follows this link a single step, so a derived
// type passed here would be reported as the base.
type_t type_t::make(const type_t& base)
{
    return type_t(new type_data{1, 0, base.data, {}, {}, {}, {}, {}});
}

type_t type_t::createInteger(expression_t lower, expression_t upper)
{
    type_t type = make(INT);
    type.data->lower = std::move(lower);
    type.data->upper = std::move(upper);
    return type;
}

type_t type_t::createRecord(frame_t fields)
{
    type_t type = make(RECORD);
    type.data->frame = std::move(fields);
    return type;
}

type_t type_t::createTypeName(type_t named)
{
    // The named type is kept as the sub type and is not looked through: getBase of the result is
    // NTYPE, and callers reach the real type with getSub.
    type_t type = make(NTYPE);
    type.data->sub = std::move(named);
    return type;
}

type_t type_t::createArray(expression_t size, type_t element)
{
    // Dimensions nest from the outside in: int[3][2] is an array of size 3 whose element is an
    // array of size 2.
    type_t type = make(ARRAY);
    type.data->arraySize = std::move(size);
    type.data->sub = std::move(element);
    return type;
}

type_t type_t::createFunction(frame_t parameters, type_t result)
{
    type_t type = make(FUNCTION);
    type.data->frame = std::move(parameters);
    type.data->sub = std::move(result);
    return type;
}

type_t type_t::createProcess(frame_t frame)
{
    type_t type = make(PROCESS);
    type.data->frame = std::move(frame);
    return type;
}

type_t type_t::createTemplate(frame_t parameters)
{
    type_t type = make(TEMPLATE);
    type.data->frame = std::move(parameters);
    return type;
}

type_t type_t::setPrefix(bool on, prefix::prefix_t bit) const
{
    // The empty type is treated as UNKNOWN, so the result is never empty.
    const type_data* source = data != nullptr ? data : UNKNOWN.data;
    // A base constant has a null base and stands for itself, so a prefixed INT still answers INT
    // to getBase. The const_cast only fits the pointer to the field's type; the node is not
    // written through it here.
    type_data* base = source->base != nullptr ? source->base : const_cast<type_data*>(source);
    // Other bits are kept: setting BROADCAST (8) on 4 gives 12, and clearing CONSTANT (4) from 12
    // gives 8.
    uint32_t bits = on ? (source->prefixBits | bit) : (source->prefixBits & ~uint32_t(bit));
    return type_t(new type_data{1, bits, base, source->sub, source->frame, source->arraySize,
                                source->lower, source->upper});
}

bool type_t::hasPrefix(prefix::prefix_t bit) const
{
    return data != nullptr && (data->prefixBits & bit) != 0;
}

type_t type_t::getBase() const
{
    if (data == nullptr) {
        return UNKNOWN;
    }
    type_data* base = data->base != nullptr ? data->base : data;
    // The type_t constructor takes over a count without adding one, so it has to be added first;
    // otherwise each call would drain the constant's count.
    ++base->count;
    return type_t(base);
}

type_t type_t::getSub() const
{
    return data != nullptr ? data->sub : type_t();
}

type_t type_t::getReturnType() const
{
    // Shares its field with getSub and does not check the base: asked of an array, it returns the
    // element type.
    return getSub();
}

frame_t type_t::getFrame() const
{
    return data != nullptr ? data->frame : frame_t();
}

frame_t type_t::getParameters() const
{
    // Like getRecordFields, this is another name for getFrame; the base tells which meaning
    // applies.
    return getFrame();
}

frame_t type_t::getRecordFields() const
{
    return getFrame();
}

expression_t type_t::getArraySize() const
{
    return data != nullptr ? data->arraySize : expression_t();
}

std::pair<expression_t, expression_t> type_t::getRange() const
{
    if (data == nullptr) {
        return {};
    }
    return {data->lower, data->upper};
}

namespace {

// Compares nodes, so it must be given the result of getBase. A type from createInteger is a node
// of its own and would come out as "unknown", as do bases without a case here.
const char* baseName(const type_t& base)
{
    if (base == type_t::INT)
        return "int";
    if (base == type_t::BOOL)
        return "bool";
    if (base == type_t::CLOCK)
        return "clock";
    if (base == type_t::CHANNEL)
        return "channel";
    if (base == type_t::INVARIANT)
        return "invariant";
    if (base == type_t::GUARD)
        return "guard";
    if (base == type_t::DIFF)
        return "diff";
    if (base == type_t::CONSTRAINT)
        return "constraint";
    return "unknown";
}

} // namespace

std::string type_t::toString() const
{
    if (data == nullptr) {
        return "null";
    }
    std::string suffix;
    type_t current = *this;
    // Sizes are collected from the outermost dimension inwards and written after the element type,
    // so an array of 3 arrays of 2 ints prints as int[3][2].
    while (current.getBase() == ARRAY) {
        suffix += "[";
        suffix += current.getArraySize().toString(false);
        suffix += "]";
        current = current.getSub();
    }
    // Asks this type, not `current`: a constant prefix set only on the element type of an array is
    // not printed.
    std::string text = hasPrefix(prefix::CONSTANT) ? "const " : "";
    if (current.getBase() == RECORD) {
        text += "struct { ";
        const frame_t fields = current.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i) {
            const symbol_t field = fields[i];
            // Recurses for each field, so nested records print in full and a field carries its own
            // "const " and array sizes before its name.
            text += field.getType().toString();
            text += " ";
            text += field.getName();
            text += "; ";
        }
        text += "}";
    } else {
        text += baseName(current.getBase());
    }
    return text + suffix;
}

std::ostream& operator<<(std::ostream& out, const type_t& type)
{
    return out << type.toString();
}

} // namespace ORKA
