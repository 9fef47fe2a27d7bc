#pragma once
#include <set>

#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/rangechecker.h"

class Variable;

// Static answers about model-language expressions over a tree of Variables:
// which variable an expression denotes for certain, which it may denote,
// which it may read and which it writes for certain. Identifiers bound in
// the interpreter's valuation (constants, process parameters) are analysed
// as their bound expression; other names resolve from `root` outwards.
// Indices are judged by their range under the valuation; an index whose
// range cannot be given may select any element. Expressions nested too
// deeply throw RuntimeError (see NestingGuard).
class ExpressionAnalyser
{
public:
    // Both must outlive the analyser.
    ExpressionAnalyser(const ORKA::Interpreter& interpreter, const Variable* root);

    // The one variable `e` denotes for certain, or null.
    const Variable* collectGuaranteedIndex(ORKA::expression_t e) const;
    // Adds every variable `e` may denote.
    void collectPossibleIndex(ORKA::expression_t e, std::set<const Variable*>& out) const;
    // Adds every variable whose value evaluating `e` may read, each with all
    // its elements and fields at every depth.
    void collectReads(ORKA::expression_t e, std::set<const Variable*>& out) const;
    // Adds the variables evaluating `e` writes for certain.
    void collectWrites(ORKA::expression_t e, std::set<const Variable*>& out) const;

private:
    // The range of an index; false when it has none.
    bool indexRange(ORKA::expression_t index, ORKA::range_t& range) const;
    const ORKA::expression_t* boundExpression(const ORKA::symbol_t& symbol) const;

    const ORKA::Interpreter& interpreter;
    const Variable* root;
    ORKA::RangeChecker ranges;
    // Levels of the walks now running.
    mutable int nesting = 0;
};
