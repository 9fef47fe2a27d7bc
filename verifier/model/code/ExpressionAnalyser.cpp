/*
 * Walks a model-language expression recursively to tell which variables it denotes, reads and
 * writes, without evaluating it on a state. Two walks find the variables an expression stands for:
 * one gives a single certain answer or null, the other a set of candidates. The reads walk builds
 * on the second and the writes walk on the first, so doubt about an index adds reads but drops
 * writes. The walks share one nesting counter, so a walk started inside another counts on from the
 * level reached there.
 */
#include "verifier/model/code/ExpressionAnalyser.h"

#include <algorithm>
#include <cstdint>

#include "modellang/binaryoperators.h"
#include "verifier/model/NestingGuard.h"
#include "verifier/model/code/Variable.h"

using namespace ORKA;
using namespace ORKA::Constants;

namespace {

bool isAssignment(kind_t kind)
{
    // Relies on the assignment kinds standing in one unbroken run of kind_t, from ASSIGN to
    // ASSRSHIFT.
    return kind >= ASSIGN && kind <= ASSRSHIFT;
}

bool isIncrement(kind_t kind)
{
    return kind == POSTINCREMENT || kind == PREINCREMENT || kind == POSTDECREMENT ||
        kind == PREDECREMENT;
}

void addWithSubVariables(const Variable* v, std::set<const Variable*>& out)
{
    // The container itself goes in along with its elements, so a lookup finds either; v must not
    // be null.
    out.insert(v);
    for (unsigned i = 0, n = v->size(); i < n; ++i)
        addWithSubVariables(v->getChild(i), out);
}

} // namespace

ExpressionAnalyser::ExpressionAnalyser(const Interpreter& interpreter, const Variable* root)
    : interpreter(interpreter), root(root), ranges(interpreter.getValuation())
{ }

const expression_t* ExpressionAnalyser::boundExpression(const symbol_t& symbol) const
{
    const auto& valuation = interpreter.getValuation();
    const auto found = valuation.find(symbol);
    return found == valuation.end() ? nullptr : &found->second;
}

bool ExpressionAnalyser::indexRange(expression_t index, range_t& range) const
{
    try {
        // When getRange throws, range keeps what the caller put there, which collectPossibleIndex
        // relies on.
        range = ranges.getRange(index);
        return true;
    } catch (const UndefinedRangeException&) {
        // A range nobody can give (an unranged function result): any element.
        return false;
    }
}

const Variable* ExpressionAnalyser::collectGuaranteedIndex(expression_t e) const
{
    const NestingGuard level(nesting);
    if (e.empty())
        return nullptr;
    switch (e.getKind()) {
    case IDENTIFIER:
        // A bound name is followed to what it is bound to; a free name is looked up in the tree.
        if (const expression_t* bound = boundExpression(e.getSymbol()))
            return collectGuaranteedIndex(*bound);
        return root->resolve(e.getSymbol());
    case ARRAY_INDEX: {
        range_t range;
        // Certain only when the range is a single value: an index in [2, 2] picks element 2, one
        // in [0, 3] gives null.
        if (!indexRange(e[1], range) || range.lower != range.upper || range.lower < 0)
            return nullptr;
        const Variable* array = collectGuaranteedIndex(e[0]);
        return array ? array->getChild(static_cast<unsigned>(range.lower)) : nullptr;
    }
    case DOT: {
        const Variable* record = collectGuaranteedIndex(e[0]);
        return record && e.getIndex() >= 0 ? record->getChild(static_cast<unsigned>(e.getIndex()))
                                           : nullptr;
    }
    case PREINCREMENT:
    case PREDECREMENT: return collectGuaranteedIndex(e[0]);
    case COMMA: return collectGuaranteedIndex(e[1]);
    case INLINEIF: {
        const Variable* whenTrue = collectGuaranteedIndex(e[1]);
        // Two uncertain branches compare equal as null and so still give null.
        return whenTrue == collectGuaranteedIndex(e[2]) ? whenTrue : nullptr;
    }
    default: return isAssignment(e.getKind()) ? collectGuaranteedIndex(e[0]) : nullptr;
    }
}

void ExpressionAnalyser::collectPossibleIndex(expression_t e, std::set<const Variable*>& out) const
{
    const NestingGuard level(nesting);
    if (e.empty())
        return;
    switch (e.getKind()) {
    case IDENTIFIER:
        if (const expression_t* bound = boundExpression(e.getSymbol())) {
            collectPossibleIndex(*bound, out);
        } else if (const Variable* v = root->resolve(e.getSymbol())) {
            out.insert(v);
        }
        return;
    case ARRAY_INDEX: {
        std::set<const Variable*> arrays;
        collectPossibleIndex(e[0], arrays);
        // The full range stands when indexRange fails, and the clipping below then lets in the
        // whole array.
        range_t range(INT32_MIN, INT32_MAX);
        indexRange(e[1], range);
        for (const Variable* array : arrays) {
            // Clipped to the array: a range of [-1, 5] over 4 elements gives 0 to 3, and an empty
            // array gives an upper end of -1 and no step. 64 bits keep the size minus one from
            // wrapping and k from overflowing at the top.
            const int64_t lower = std::max<int64_t>(range.lower, 0);
            const int64_t upper = std::min<int64_t>(range.upper, int64_t(array->size()) - 1);
            for (int64_t k = lower; k <= upper; ++k)
                out.insert(array->getChild(static_cast<unsigned>(k)));
        }
        return;
    }
    case DOT: {
        if (e.getIndex() < 0)
            return;
        std::set<const Variable*> records;
        collectPossibleIndex(e[0], records);
        for (const Variable* record : records) {
            if (const Variable* field = record->getChild(static_cast<unsigned>(e.getIndex())))
                out.insert(field);
        }
        return;
    }
    case PREINCREMENT:
    case PREDECREMENT: collectPossibleIndex(e[0], out); return;
    case COMMA: collectPossibleIndex(e[1], out); return;
    case INLINEIF:
        collectPossibleIndex(e[1], out);
        collectPossibleIndex(e[2], out);
        return;
    default:
        if (isAssignment(e.getKind()))
            collectPossibleIndex(e[0], out);
        return;
    }
}

void ExpressionAnalyser::collectReads(expression_t e, std::set<const Variable*>& out) const
{
    const NestingGuard level(nesting);
    if (e.empty())
        return;
    const kind_t kind = e.getKind();
    // Collects the variables whose values this node itself takes; reads inside the operands come
    // from the recursion. A name alone adds nothing, the operator around it does: with i in [0,
    // 1], a[i] adds i, and a[i] + 1 also adds a[0] and a[1].
    std::set<const Variable*> operands;
    if (isBinaryOperator(kind)) {
        collectReads(e[0], out);
        collectReads(e[1], out);
        collectPossibleIndex(e[0], operands);
        collectPossibleIndex(e[1], operands);
    } else if (kind == RATE || kind == NOT || kind == UNARY_MINUS || isIncrement(kind)) {
        collectReads(e[0], out);
        collectPossibleIndex(e[0], operands);
    } else if (isAssignment(kind)) {
        collectReads(e[0], out);
        collectReads(e[1], out);
        collectPossibleIndex(e[1], operands);
    } else if (kind == ARRAY_INDEX) {
        collectReads(e[0], out);
        collectReads(e[1], out);
        collectPossibleIndex(e[1], operands);
    } else if (kind == DOT || kind == SYNC) {
        collectReads(e[0], out);
    } else if (kind == INLINEIF) {
        collectReads(e[0], out);
        collectReads(e[1], out);
        collectReads(e[2], out);
        // Just the condition's value is taken here; the chosen branch's value is counted by an
        // operator around this node, whose possible variables cover both branches.
        collectPossibleIndex(e[0], operands);
    } else if (kind == COMMA) {
        collectReads(e[0], out);
        collectReads(e[1], out);
    }
    for (const Variable* v : operands)
        addWithSubVariables(v, out);
}

void ExpressionAnalyser::collectWrites(expression_t e, std::set<const Variable*>& out) const
{
    const NestingGuard level(nesting);
    if (e.empty())
        return;
    const kind_t kind = e.getKind();
    if (kind == AND || kind == OR) {
        // The right operand may not be evaluated.
        collectWrites(e[0], out);
    } else if (isBinaryOperator(kind) || kind == ARRAY_INDEX || kind == COMMA) {
        collectWrites(e[0], out);
        collectWrites(e[1], out);
    } else if (kind == RATE || kind == NOT || kind == UNARY_MINUS || kind == DOT) {
        collectWrites(e[0], out);
    } else if (isAssignment(kind)) {
        collectWrites(e[0], out);
        collectWrites(e[1], out);
        // A target picked by an uncertain index adds nothing: a[i] = 1 with i in [0, 3] writes no
        // single element for certain. A whole array or record brings in its parts.
        if (const Variable* target = collectGuaranteedIndex(e[0]))
            addWithSubVariables(target, out);
    } else if (isIncrement(kind)) {
        collectWrites(e[0], out);
        if (const Variable* target = collectGuaranteedIndex(e[0]))
            out.insert(target);
    } else if (kind == INLINEIF) {
        collectWrites(e[0], out);
        // A write is certain only when both branches make it: c ? (x = 1, y = 1) : (x = 2) adds
        // just x.
        std::set<const Variable*> whenTrue, whenFalse;
        collectWrites(e[1], whenTrue);
        collectWrites(e[2], whenFalse);
        for (const Variable* v : whenTrue) {
            if (whenFalse.count(v))
                out.insert(v);
        }
    }
}
