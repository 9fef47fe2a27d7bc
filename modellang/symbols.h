#pragma once

// Symbols, scopes (frames), types and integer intervals of a parsed model.
//
// symbol_t, frame_t and type_t are counted handles: one pointer to a shared
// node, or null for the empty handle. Copies share the node; the release
// that brings the count to zero frees it. Assignment takes the new node
// before it releases the old one, so `t = t.getSub()` is safe even when t
// holds the last reference. ==, != compare nodes, never names or contents.
// Counts are plain integers: handles are never shared between threads.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "modellang/typeexception.h"

namespace ORKA {

class expression_t;
class frame_t;
class type_t;

namespace prefix {
// The prefix bits of a type.
enum prefix_t { URGENT = 1, COMMITTED = 2, CONSTANT = 4, BROADCAST = 8, REFERENCE = 16, META = 32 };
} // namespace prefix

// A named entity: its name, type, the frame it was added to and one
// untyped pointer to the record it names (not owned). Made only by
// frame_t::addSymbol.
class symbol_t
{
public:
    constexpr symbol_t() noexcept : data(nullptr) { }
    symbol_t(const symbol_t& other) noexcept;
    symbol_t(symbol_t&& other) noexcept : data(other.data) { other.data = nullptr; }
    symbol_t& operator=(const symbol_t& other) noexcept;
    symbol_t& operator=(symbol_t&& other) noexcept;
    ~symbol_t();

    // The accessors need a non-empty symbol.
    std::string getName() const;
    type_t getType() const;
    // Replaces the type in the node: every handle sees the new type.
    void setType(type_t type);
    void* getData();
    const void* getData() const;
    void setData(void* value);
    // A counted handle on the frame the symbol was added to.
    frame_t getFrame() const;

    bool operator==(const symbol_t& other) const { return data == other.data; }
    bool operator!=(const symbol_t& other) const { return data != other.data; }
    // Orders by creation: the key order of every set and map of symbols, the
    // same from run to run. The empty symbol comes first.
    bool operator<(const symbol_t& other) const { return sequence() < other.sequence(); }

private:
    struct symbol_data;
    explicit symbol_t(symbol_data* node) noexcept; // takes one count
    uint64_t sequence() const;
    static void release(symbol_data* node) noexcept;

    symbol_data* data;
    friend class frame_t;
};

// A scope: the symbols added to it in order, an index from name to position
// (the later of two equal names wins) and an uncounted link to its parent,
// which must outlive it.
class frame_t
{
public:
    constexpr frame_t() noexcept : data(nullptr) { }
    frame_t(const frame_t& other) noexcept;
    frame_t(frame_t&& other) noexcept : data(other.data) { other.data = nullptr; }
    frame_t& operator=(const frame_t& other) noexcept;
    frame_t& operator=(frame_t&& other) noexcept;
    ~frame_t();

    // A new frame without parent.
    static frame_t createFrame();
    // A new frame whose parent is `parent` (not the empty handle).
    static frame_t createFrame(const frame_t& parent);

    bool hasParent() const;
    // Throws NoParentException for a frame without parent.
    frame_t getParent() const;

    // The number of symbols of this frame alone; 0 for the empty handle.
    int32_t getSize() const;
    // The symbol at `index`, which must lie in 0 .. getSize() - 1.
    symbol_t operator[](int32_t index) const;
    symbol_t getSymbol(int32_t index) const;

    // The position of `name` in this frame alone; -1 when not indexed here
    // and for the empty handle.
    int32_t getIndexOf(const std::string& name) const;
    // Looks `name` up here, then in the ancestors: the innermost and, within
    // a frame, the latest declaration wins. On failure `out` is unchanged.
    // The empty handle finds nothing.
    bool resolve(const std::string& name, symbol_t& out) const;

    // Appends a new symbol whose frame is this one; a non-empty name takes
    // over the name's index entry. No duplicate check.
    symbol_t addSymbol(std::string name, type_t type, void* userData);
    // Appends every symbol of `other` in order (shared; their frame stays),
    // indexing their non-empty names here.
    void add(frame_t other);

    bool operator==(const frame_t& other) const { return data == other.data; }
    bool operator!=(const frame_t& other) const { return data != other.data; }

private:
    struct frame_data;
    explicit frame_t(frame_data* node) noexcept; // adds one count
    static void release(frame_data* node) noexcept;

    frame_data* data;
    friend class symbol_t;
};

// A type: prefix bits, a base constant, and the fields its base uses (sub,
// frame, array size, range bounds). Classify a type by comparing its base:
// `t.getBase() == type_t::INT`; types themselves compare by identity, so two
// types built alike are different. The accessors answer empty handles (and
// getBase UNKNOWN) for the empty type.
class type_t
{
public:
    constexpr type_t() noexcept : data(nullptr) { }
    type_t(const type_t& other) noexcept;
    type_t(type_t&& other) noexcept : data(other.data) { other.data = nullptr; }
    type_t& operator=(const type_t& other) noexcept;
    type_t& operator=(type_t&& other) noexcept;
    ~type_t();

    // The base constants; each is its own base. They live for the whole run
    // and may be used during static initialisation of other units.
    static const type_t UNKNOWN;
    static const type_t VOID_TYPE;
    static const type_t CLOCK;
    static const type_t INT;
    static const type_t BOOL;
    static const type_t LOCATION;
    static const type_t CHANNEL;
    static const type_t TEMPLATE;
    static const type_t INSTANCE;
    static const type_t FUNCTION;
    static const type_t ARRAY;
    static const type_t RECORD;
    static const type_t PROCESS;
    static const type_t NTYPE;
    static const type_t INVARIANT;
    static const type_t GUARD;
    static const type_t DIFF;
    static const type_t CONSTRAINT;

    // Factories: a new node without prefix bits; unnamed fields stay empty.
    static type_t createInteger(expression_t lower, expression_t upper);
    static type_t createRecord(frame_t fields);
    static type_t createTypeName(type_t named);
    static type_t createArray(expression_t size, type_t element);
    static type_t createFunction(frame_t parameters, type_t result);
    static type_t createProcess(frame_t frame);
    static type_t createTemplate(frame_t parameters);

    // A new node sharing every field of this one, with `bit` set when `on`
    // holds and cleared otherwise; always distinct from this type.
    type_t setPrefix(bool on, prefix::prefix_t bit) const;
    // Whether the bit is set; false for the empty type.
    bool hasPrefix(prefix::prefix_t bit) const;

    // The base constant; UNKNOWN for the empty type (a SYNC has none).
    type_t getBase() const;
    // Element type of an array, named type of a type name, result of a
    // function; empty otherwise.
    type_t getSub() const;
    type_t getReturnType() const;
    // Fields of a record, parameters of a function or template, frame of a
    // process; empty otherwise.
    frame_t getFrame() const;
    frame_t getParameters() const;
    frame_t getRecordFields() const;
    // The size expression of an array; empty otherwise.
    expression_t getArraySize() const;
    // The (lower, upper) bound expressions; both empty without range.
    std::pair<expression_t, expression_t> getRange() const;

    // "int[3]", "struct { int x; bool b; }", "channel", ...; "null" for the
    // empty type. "const " is written in front of a constant type.
    std::string toString() const;

    bool operator==(const type_t& other) const { return data == other.data; }
    bool operator!=(const type_t& other) const { return data != other.data; }

    struct type_data; // the node, defined with the implementation

private:
    explicit type_t(type_data* node) noexcept; // takes one count
    struct adopt_static
    { };
    constexpr type_t(type_data* node, adopt_static) noexcept : data(node) { }
    static void release(type_data* node) noexcept;
    static type_t make(const type_t& base);

    type_data* data;
};

std::ostream& operator<<(std::ostream& out, const type_t& type);

// A closed interval of 32-bit integers; empty when upper < lower.
struct range_t
{
    int32_t lower;
    int32_t upper;

    // The empty interval [2147483647, -2147483648], neutral for join.
    constexpr range_t() : lower(INT32_MAX), upper(INT32_MIN) { }
    constexpr range_t(int32_t value) : lower(value), upper(value) { }
    constexpr range_t(int32_t l, int32_t u) : lower(l), upper(u) { }
    constexpr range_t(const std::pair<int32_t, int32_t>& bounds)
        : lower(bounds.first), upper(bounds.second)
    { }

    bool operator==(const range_t& other) const
    {
        return lower == other.lower && upper == other.upper;
    }
    bool operator!=(const range_t& other) const { return !(*this == other); }

    range_t intersect(const range_t& other) const
    {
        return range_t(lower > other.lower ? lower : other.lower,
                       upper < other.upper ? upper : other.upper);
    }
    range_t join(const range_t& other) const
    {
        return range_t(lower < other.lower ? lower : other.lower,
                       upper > other.upper ? upper : other.upper);
    }
    bool contains(int32_t value) const { return lower <= value && value <= upper; }
    bool contains(const range_t& other) const
    {
        return lower <= other.lower && other.upper <= upper;
    }
    bool isEmpty() const { return upper < lower; }
};

} // namespace ORKA

// Types hold expressions and expressions hold types: either header gives both.
#include "modellang/expression.h"
