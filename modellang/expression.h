#pragma once

// Expression trees of shared, counted nodes.
//
// A node holds its kind, position, one integer (literal value, member index,
// synchronisation direction or child count of LIST and FUNCALL), a symbol, a
// type and its children. Nodes are shared and changeable: a type set on a
// node, or a child replaced through operator[], is seen through every handle.
// Assignment takes the new node before releasing the old one. Releasing,
// printing and every analysis walk the tree without recursion, so left-deep
// chains of any length are safe.

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "modellang/constants.h"
#include "modellang/error.h"
#include "modellang/symbols.h"

namespace ORKA {

class expression_t
{
public:
    constexpr expression_t() noexcept : data(nullptr) { }
    // A new node of the kind with value 0, no symbol, no type and as many
    // empty children as the kind has (none for LIST and FUNCALL).
    expression_t(Constants::kind_t kind, const position_t& position);
    expression_t(const expression_t& other) noexcept;
    expression_t(expression_t&& other) noexcept : data(other.data) { other.data = nullptr; }
    expression_t& operator=(const expression_t& other) noexcept;
    expression_t& operator=(expression_t&& other) noexcept;
    ~expression_t();

    bool empty() const { return data == nullptr; }

    // The accessors below need a non-empty expression.
    Constants::kind_t getKind() const;
    position_t getPosition() const;
    type_t getType() const;
    void setType(type_t type);
    // The integer field, read as a literal, a member position or a direction.
    int32_t getValue() const;
    int32_t getIndex() const;
    Constants::synchronisation_t getSync() const;

    // The number of children (the kind's fixed number; `value` for LIST and
    // FUNCALL); 0 for the empty expression.
    uint32_t getSize() const;
    // Child i (i < getSize()). The non-const forms give the slot itself, so a
    // caller can replace the child in place; the const forms give a copy.
    expression_t& operator[](uint32_t i);
    expression_t operator[](uint32_t i) const;
    expression_t& get(uint32_t i);
    expression_t get(uint32_t i) const;

    // The symbol the expression denotes: its own for IDENTIFIER; child 0's for
    // the assignments, ARRAY_INDEX, PREINCREMENT, PREDECREMENT and SYNC; the
    // member for DOT (empty when the member index lies outside the record);
    // child 1's for INLINEIF and COMMA; empty for every other kind.
    symbol_t getSymbol() const;

    // The printing precedence of this node's kind (110 for the empty one).
    int getPrecedence() const;
    static int getPrecedence(Constants::kind_t kind);

    bool operator==(const expression_t& other) const { return data == other.data; }
    bool operator!=(const expression_t& other) const { return data != other.data; }
    // Both non-empty and this node's address below the other's.
    bool operator<(const expression_t& other) const;

    // Model-language text; with `assignmentForm` a plain assignment prints
    // " := " instead of " = ". The empty expression prints "".
    std::string toString(bool assignmentForm = false) const;

    // Same node or same structure: kind, value, symbol and children equal;
    // types and positions are ignored.
    bool equal(const expression_t& other) const;
    // A new node with this node's fields and the same (shared) children.
    expression_t clone() const;

    // Whether some identifier of the tree has its symbol in `symbols`; a
    // called function counts only by its name.
    bool dependsOn(const std::set<symbol_t>& symbols) const;
    // Whether the expression, used as a place, refers to one of `symbols`:
    // through subscripts, members (record or member), both choices of a
    // conditional, the right of a comma and the target of an assignment.
    bool isReferenceTo(const std::set<symbol_t>& symbols) const;
    // Whether evaluating may change one of `symbols`: an assignment, increment
    // or decrement of such a place, such a place passed to a non-constant
    // reference parameter, or a called function whose change set meets them.
    bool changesVariable(const std::set<symbol_t>& symbols) const;
    // Adds to `writes` every symbol the expression may assign: the symbol each
    // assigned, incremented or decremented place denotes and the variables
    // that place lies in (the record of a member, both choices of a
    // conditional), the same for arguments bound to non-constant reference
    // parameters, and the change set of every called function.
    void collectPossibleWrites(std::set<symbol_t>& writes) const;

    // Factories; each returns a new node.
    static expression_t createConstant(const position_t& position, int32_t value);
    // Typed as the symbol, or UNKNOWN for the empty symbol.
    static expression_t createIdentifier(const position_t& position, symbol_t symbol);
    static expression_t createUnary(const position_t& position, Constants::kind_t kind,
                                    expression_t operand, type_t type);
    static expression_t createBinary(const position_t& position, Constants::kind_t kind,
                                     expression_t left, expression_t right, type_t type);
    static expression_t createTernary(const position_t& position, Constants::kind_t kind,
                                      expression_t first, expression_t second, expression_t third,
                                      type_t type);
    // LIST and FUNCALL: the children in order, `value` = their number. For a
    // FUNCALL, child 0 is the function's identifier and the rest the arguments.
    static expression_t createNary(const position_t& position, Constants::kind_t kind,
                                   const std::vector<expression_t>& children, type_t type);
    static expression_t createDot(const position_t& position, expression_t operand, int32_t index,
                                  type_t type);
    // The type of a SYNC stays empty.
    static expression_t createSync(const position_t& position, expression_t channel,
                                   Constants::synchronisation_t direction);
    static expression_t createDeadlock(const position_t& position);

    struct expression_data; // the node, defined with the implementation

private:
    static expression_t createWithChildren(const position_t& position, Constants::kind_t kind,
                                           int32_t value, const expression_t* children,
                                           uint32_t count, type_t type);
    static void release(expression_data* node) noexcept;

    expression_data* data;
};

// Writes toString(false).
std::ostream& operator<<(std::ostream& out, const expression_t& expression);

} // namespace ORKA
