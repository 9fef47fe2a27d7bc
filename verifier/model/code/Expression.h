#pragma once
#include <cstdint>
#include <utility>

#include "base/Object.h"
#include "base/Pointer.h"

class ExpressionVisitor;
class PublicState;

// Integer-valued code evaluated on a state: guards, synchronisations and
// updates, the system's pre- and post-assignments, bounds of clock
// constraints. Counted: an expression may have several owners, and an
// operand lives as long as any expression holding it.
class Expression : public base::Object
{
public:
    // Visits the operands (left before right), then this node.
    virtual void accept(ExpressionVisitor& visitor) = 0;
    // The value on `state`. Effects on the state are allowed (updates); a
    // CannotEvaluateExpression from an operand passes through unchanged.
    virtual int evaluate(PublicState* state) const = 0;
};

// A fixed value; the state is not read.
class Constant : public Expression
{
public:
    explicit Constant(int value) : value(value) { }
    int getValue() const { return value; }
    void accept(ExpressionVisitor& visitor) override;
    int evaluate(PublicState* state) const override;

private:
    int32_t value;
};

// 1 when the operand is 0, else 0.
class NotExpression : public Expression
{
public:
    explicit NotExpression(const base::Pointer<Expression>& operand) : operand(operand) { }
    const base::Pointer<Expression>& getOperand() const { return operand; }
    void accept(ExpressionVisitor& visitor) override;
    int evaluate(PublicState* state) const override;

private:
    base::Pointer<Expression> operand;
};

// The left operand for its effects, then the right one for its value.
class CommaExpression : public Expression
{
public:
    CommaExpression(const base::Pointer<Expression>& left, const base::Pointer<Expression>& right)
        : left(left), right(right)
    { }
    // Releases the right operand before the left one.
    ~CommaExpression() override;
    void accept(ExpressionVisitor& visitor) override;
    int evaluate(PublicState* state) const override;

private:
    base::Pointer<Expression> left;
    base::Pointer<Expression> right;
};

// An operator on two operands. The right operand is evaluated first, then
// the left one; their values go to compute().
class BinaryExpression : public Expression
{
public:
    BinaryExpression(const base::Pointer<Expression>& left, const base::Pointer<Expression>& right)
        : left(left), right(right)
    { }
    // Releases the right operand before the left one.
    ~BinaryExpression() override;
    const base::Pointer<Expression>& getLeft() const { return left; }
    const base::Pointer<Expression>& getRight() const { return right; }

    int evaluate(PublicState* state) const override;
    virtual int compute(int left, int right) const = 0;
    // The range of the result given closed ranges (first lower, second
    // upper) of the operands.
    virtual std::pair<int, int> getInnerRange(std::pair<int, int> left,
                                              std::pair<int, int> right) const = 0;

private:
    base::Pointer<Expression> left;
    base::Pointer<Expression> right;
};

// left * right, wrapping at 32 bits. Built as -1 times a clock bound to
// negate a constraint.
class Product : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    void accept(ExpressionVisitor& visitor) override;
    int compute(int left, int right) const override;
    // The least and largest of the four products of the bounds (32-bit).
    std::pair<int, int> getInnerRange(std::pair<int, int> left,
                                      std::pair<int, int> right) const override;
};
