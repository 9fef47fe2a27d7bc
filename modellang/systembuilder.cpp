/*
 * Turns the readers' callbacks for types into entries on a type stack and, for typedefs, into
 * symbols of the current scope. typeName and typeStruct push an entry, the declaration callbacks
 * read the top one and the matching End callback pops it, so that one declared type serves several
 * names. Array sizes and range bounds come from the expression stack, where the last one written
 * lies on top. typeName and structField put their entries in place before they throw for a bad
 * name or field type, which keeps the stack in step for the callbacks that follow.
 */
#include "modellang/systembuilder.h"

#include "modellang/typeexception.h"

#include <vector>

namespace ORKA {

SystemBuilder::SystemBuilder(TimedAutomataSystem* system)
    : ExpressionBuilder(system), params(frame_t::createFrame())
{ }

SystemBuilder::~SystemBuilder()
{
    closeFunction();
}

void SystemBuilder::setErrorHandler(ErrorHandler* handler)
{
    ExpressionBuilder::setErrorHandler(handler);
    // A text never continues a body that an earlier text left open.
    closeFunction();
}

declarations_t* SystemBuilder::getCurrentDeclarationBlock()
{
    if (currentTemplate != nullptr) {
        return currentTemplate;
    }
    return &system->getGlobals();
}

type_t SystemBuilder::topType() const
{
    return typeStack.empty() ? type_t::VOID_TYPE : typeStack.back().type;
}

void SystemBuilder::popType()
{
    if (!typeStack.empty()) {
        typeStack.pop_back();
    }
}

type_t SystemBuilder::defaultInt()
{
    return type_t::createInteger(makeConstant(-32767), makeConstant(32767));
}

type_t SystemBuilder::getElementTypeOfArray(type_t type)
{
    while (type.getBase() == type_t::ARRAY) {
        type = type.getSub();
    }
    return type;
}

type_t SystemBuilder::withRangedIntegers(type_t type)
{
    static const prefix::prefix_t bits[] = {prefix::URGENT,    prefix::COMMITTED, prefix::CONSTANT,
                                            prefix::BROADCAST, prefix::REFERENCE, prefix::META};
    auto copyPrefixes = [](const type_t& from, type_t to) {
        for (prefix::prefix_t bit : bits) {
            if (from.hasPrefix(bit)) {
                to = to.setPrefix(true, bit);
            }
        }
        return to;
    };
    std::vector<type_t> levels; // outermost first; deep arrays without recursion
    type_t element = type;
    while (element.getBase() == type_t::ARRAY) {
        // A constant level returns the type untouched, since constants keep no default range.
        if (element.hasPrefix(prefix::CONSTANT)) {
            return type;
        }
        levels.push_back(element);
        element = element.getSub();
    }
    // An empty lower bound is the sign of an int without a range; anything else needs no
    // rebuilding.
    if (element.getBase() != type_t::INT || element.hasPrefix(prefix::CONSTANT) ||
        !element.getRange().first.empty()) {
        return type;
    }
    type_t rebuilt = copyPrefixes(element, defaultInt());
    // Rebuilds from the innermost level outwards. For 2 rows of 3 ints, levels holds the 2 and
    // then the 3, so the reverse walk wraps the 3 first. Each new array gets its prefixes from the
    // level it replaces.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        rebuilt = copyPrefixes(*level, type_t::createArray(level->getArraySize(), rebuilt));
    }
    return rebuilt;
}

type_t SystemBuilder::buildArrayType(type_t type, uint32_t n)
{
    requireOperands(n);
    for (uint32_t i = 0; i < n; ++i) {
        // The last size is on top and becomes the innermost level. For a[2][3] the first round
        // takes 3 and makes an array of 3, and the second takes 2 and makes 2 of those.
        type_t array = type_t::createArray(takeTop(), type);
        // Repeated on each level, so that the outermost type shows the prefix without a descent to
        // the element.
        if (type.hasPrefix(prefix::CONSTANT)) {
            array = array.setPrefix(true, prefix::CONSTANT);
        }
        if (type.hasPrefix(prefix::META)) {
            array = array.setPrefix(true, prefix::META);
        }
        type = array;
    }
    return type;
}

type_t SystemBuilder::applyPrefix(int prefix, type_t type)
{
    const type_t base = type.getBase();
    bool accepted = false;
    if (base == type_t::VOID_TYPE || base == type_t::CLOCK) {
        accepted = prefix == 0;
    } else if (base == type_t::INT || base == type_t::BOOL || base == type_t::ARRAY ||
               base == type_t::RECORD) {
        accepted = prefix == 0 || prefix == 1 || prefix == 8;
        if (prefix == 1) {
            type = type.setPrefix(true, prefix::CONSTANT);
        } else if (prefix == 8) {
            type = type.setPrefix(true, prefix::META);
        }
    } else if (base == type_t::CHANNEL) {
        // The codes 2 and 4 are bits and may be combined: 6 passes both tests below and gives an
        // urgent broadcast channel.
        accepted = prefix == 0 || prefix == 2 || prefix == 4 || prefix == 6;
        if (accepted && (prefix & 2) != 0) {
            type = type.setPrefix(true, prefix::URGENT);
        }
        if (accepted && (prefix & 4) != 0) {
            type = type.setPrefix(true, prefix::BROADCAST);
        }
    }
    // A base not named above ends here even with code 0. The type is still returned, so the caller
    // has something to push.
    if (!accepted) {
        errorHandler->handleError("%s", "Invalid prefix");
    }
    return type;
}

void SystemBuilder::typeName(int prefix, const char* name, int range)
{
    symbol_t symbol;
    if (!resolve(name, symbol) || symbol.getType().getBase() != type_t::NTYPE) {
        // Pushed before the throw, so that the End callback of the declaration finds an entry of
        // its own to pop.
        typeStack.push_back(TypeEntry{type_t::VOID_TYPE, ""});
        throw TypeException("%s", "Identifier is undeclared or not a type name");
    }
    type_t type = symbol.getType().getSub();
    if (range != 0) {
        if (type == type_t::INT && range == 2) {
            requireOperands(2);
            // The upper bound was written last and is taken first: for int[0,5] the 5 comes off
            // before the 0.
            expression_t upper = takeTop();
            expression_t lower = takeTop();
            type = type_t::createInteger(lower, upper);
        } else {
            errorHandler->handleError("%s", "Invalid number of arguments for this type.");
            // A negative count is taken as 0, since the cast to size_t would turn it into a huge
            // number.
            fragments.pop(range > 0 ? static_cast<size_t>(range) : 0);
        }
    }
    typeStack.push_back(TypeEntry{applyPrefix(prefix, type), ""});
}

void SystemBuilder::typeStruct(int prefix, uint32_t fields)
{
    // Limited to what the stack holds: 3 fields asked for with 2 entries present gives a record of
    // 2.
    const size_t count = fields < typeStack.size() ? fields : typeStack.size();
    frame_t frame = frame_t::createFrame();
    // Starts at the oldest of the field entries, so the record keeps the order of writing. With 5
    // entries and a count of 2 it reads indices 3 and 4.
    for (size_t i = typeStack.size() - count; i < typeStack.size(); ++i) {
        frame.addSymbol(typeStack[i].name, typeStack[i].type, nullptr);
    }
    typeStack.resize(typeStack.size() - count);
    typeStack.push_back(TypeEntry{applyPrefix(prefix, type_t::createRecord(frame)), ""});
}

void SystemBuilder::structField(const char* name, uint32_t dim)
{
    if (typeStack.empty()) {
        typeStack.push_back(TypeEntry{type_t::VOID_TYPE, ""});
    }
    // Held as a copy, because the stack entry is overwritten and the stack may reallocate below.
    const type_t declared = typeStack.back().type;
    if (declared.hasPrefix(prefix::CONSTANT)) {
        // The sizes are dropped by hand, as buildArrayType is not reached to take them.
        fragments.pop(dim);
        typeStack.back().name = name;
        typeStack.push_back(TypeEntry{declared, ""});
        throw TypeException("%s", "Constant fields not allowed in struct");
    }
    type_t type = declared;
    if (type.getBase() == type_t::INT && type.getRange().first.empty()) {
        type = defaultInt();
    } else {
        type = withRangedIntegers(type); // elements of a typedef'd int array
    }
    type = buildArrayType(type, dim);
    typeStack.back() = TypeEntry{type, name};
    // Puts the declared type back on top for the next name. For "int a, b" the stack goes from int
    // to a, int and then to a, b, int, and structFieldEnd removes the last int, leaving the two
    // fields for typeStruct.
    typeStack.push_back(TypeEntry{declared, ""});
    const type_t element = getElementTypeOfArray(type).getBase();
    if (element != type_t::BOOL && element != type_t::INT && element != type_t::RECORD) {
        throw TypeException("%s", "Invalid type in structure");
    }
}

void SystemBuilder::structFieldEnd()
{
    popType();
}

void SystemBuilder::declTypeDef(const char* name, uint32_t dim)
{
    // The entry is read but not popped, so further names in the same typedef start from the same
    // type, each with its own array sizes.
    const type_t type = buildArrayType(topType(), dim);
    frame.addSymbol(name, type_t::createTypeName(type), nullptr);
}

void SystemBuilder::declTypeDefEnd()
{
    popType();
}

} // namespace ORKA
