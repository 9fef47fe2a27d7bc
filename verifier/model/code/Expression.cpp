/*
 * Evaluates small expression trees by recursion: a node asks its operands for their values on the
 * state and combines them. A binary node fixes the order of its operands and leaves the arithmetic
 * to compute(). Visitors are led through the same tree, operands first.
 */
#include "verifier/model/code/Expression.h"

#include <algorithm>
#include <iterator>

#include "modellang/wrappingarithmetic.h"
#include "verifier/model/code/ExpressionVisitor.h"

void Constant::accept(ExpressionVisitor& visitor)
{
    visitor.visitConstant(this);
}

int Constant::evaluate(PublicState*) const
{
    return value;
}

void NotExpression::accept(ExpressionVisitor& visitor)
{
    operand->accept(visitor);
    visitor.visitNotExpression(this);
}

int NotExpression::evaluate(PublicState* state) const
{
    return operand->evaluate(state) == 0 ? 1 : 0;
}

CommaExpression::~CommaExpression()
{
    right = nullptr;
    left = nullptr;
}

void CommaExpression::accept(ExpressionVisitor& visitor)
{
    left->accept(visitor);
    right->accept(visitor);
    visitor.visitCommaExpression(this);
}

int CommaExpression::evaluate(PublicState* state) const
{
    left->evaluate(state);
    return right->evaluate(state);
}

BinaryExpression::~BinaryExpression()
{
    right = nullptr;
    left = nullptr;
}

int BinaryExpression::evaluate(PublicState* state) const
{
    // Two statements fix the order, which C++ leaves open for function arguments; it shows when
    // one operand changes what the other reads.
    const int r = right->evaluate(state);
    const int l = left->evaluate(state);
    return compute(l, r);
}

void Product::accept(ExpressionVisitor& visitor)
{
    getLeft()->accept(visitor);
    getRight()->accept(visitor);
    visitor.visitProduct(this);
}

int Product::compute(int left, int right) const
{
    return wrapping::times(left, right);
}

std::pair<int, int> Product::getInnerRange(std::pair<int, int> left,
                                           std::pair<int, int> right) const
{
    // Short of wrapping, a product over two intervals has its extremes at the corners: [-2, 3]
    // times [4, 5] gives -8, -10, 12 and 15, so the range is [-10, 15].
    const int products[] = {
        wrapping::times(left.first, right.first), wrapping::times(left.first, right.second),
        wrapping::times(left.second, right.first), wrapping::times(left.second, right.second)};
    const auto [low, high] = std::minmax_element(std::begin(products), std::end(products));
    return {*low, *high};
}
