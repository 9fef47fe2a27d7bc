#pragma once

class Product;
class CommaExpression;
class Constant;
class ConstantArray; // declared only: no expression is one
class StateExpression;
class NotExpression;

// Walks run-time expressions. Post-order: an expression with operands
// visits them (first, then second) before itself; compiled bytecode
// visits nothing. Every operation does nothing by default.
class ExpressionVisitor
{
public:
    virtual ~ExpressionVisitor() = default;
    virtual void visitProduct(Product*) { }
    virtual void visitCommaExpression(CommaExpression*) { }
    virtual void visitConstant(Constant*) { }
    virtual void visitConstantArray(ConstantArray*) { }
    virtual void visitStateExpression(StateExpression*) { }
    virtual void visitNotExpression(NotExpression*) { }
};
