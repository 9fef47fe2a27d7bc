#pragma once

class CDDDeadlockExpr;
class NotDeadlockExpr;
class ClockExpr;
class AndExpr;
class OrExpr;
class TCTLExpressionAdaptor;

// Walks condition expressions. Post-order: a conjunction or disjunction
// visits its left, then its right operand before itself. Every operation
// does nothing by default.
class TCTLVisitor
{
public:
    virtual ~TCTLVisitor() = default;
    virtual void visitCDDDeadlockExpr(CDDDeadlockExpr*) { }
    virtual void visitNotDeadlockExpr(NotDeadlockExpr*) { }
    virtual void visitClockExpr(ClockExpr*) { }
    virtual void visitAndExpr(AndExpr*) { }
    virtual void visitOrExpr(OrExpr*) { }
    virtual void visitTCTLExpressionAdaptor(TCTLExpressionAdaptor*) { }
};
