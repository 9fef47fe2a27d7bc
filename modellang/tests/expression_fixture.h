/*
 * Short helpers that wrap the expression_t factories, so that a test can write a tree as nested
 * calls. Except for at, which makes a position, they return expressions without a real source
 * position. Types are filled in by simple rules and not by a type checker, so trees that a checker
 * would refuse can be built as well.
 */
#pragma once

// Terse builders for expression trees in tests.

#include <string>
#include <vector>

#include "modellang/expression.h"

namespace fixture {

using namespace ORKA;
using namespace ORKA::Constants;

inline position_t at(int column)
{
    return position_t(1, column, 1, column + 1);
}

inline expression_t num(int value)
{
    return expression_t::createConstant(position_t(), value);
}

inline expression_t id(const symbol_t& symbol)
{
    return expression_t::createIdentifier(position_t(), symbol);
}

inline expression_t unary(kind_t kind, expression_t operand)
{
    return expression_t::createUnary(position_t(), kind, operand, type_t::INT);
}

// The result type is INT for every operator, comparisons included.
inline expression_t binary(kind_t kind, expression_t left, expression_t right)
{
    return expression_t::createBinary(position_t(), kind, left, right, type_t::INT);
}

inline expression_t ifThenElse(expression_t c, expression_t a, expression_t b)
{
    return expression_t::createTernary(position_t(), INLINEIF, c, a, b, type_t::INT);
}

inline expression_t call(const symbol_t& function, std::vector<expression_t> arguments)
{
    // The callee is child 0 and the arguments follow from child 1. The vector is passed by value,
    // so the caller's list does not change.
    arguments.insert(arguments.begin(), id(function));
    return expression_t::createNary(position_t(), FUNCALL, arguments,
                                    function.getType().getReturnType());
}

inline expression_t list(std::vector<expression_t> elements)
{
    return expression_t::createNary(position_t(), LIST, elements, type_t::UNKNOWN);
}

// A member access r.f by name, typed as the member.
inline expression_t dot(expression_t record, const std::string& member)
{
    const frame_t fields = record.getType().getFrame();
    const int index = fields.getIndexOf(member);
    // An unknown member gives a negative index, which must not be used on the frame. The access is
    // still built, with type UNKNOWN.
    const type_t type = index >= 0 ? fields[index].getType() : type_t::UNKNOWN;
    return expression_t::createDot(position_t(), record, index, type);
}

inline expression_t assign(expression_t target, expression_t value)
{
    return binary(ASSIGN, target, value);
}

// Typed as the array's element.
inline expression_t index(expression_t array, expression_t subscript)
{
    // Taking the element type from the array lets accesses be nested, since the result of an outer
    // array carries the type of the inner one.
    return expression_t::createBinary(position_t(), ARRAY_INDEX, array, subscript,
                                      array.getType().getSub());
}

} // namespace fixture
