#include "verifier/check/PropertyBuilder.h"

#include <cassert>

#include "modellang/parser.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/exceptions.h"

namespace Constants = ORKA::Constants;
using ORKA::expression_t;

namespace {

// The PropertyKind of a quantifier kind; -1 for any other kind.
int typeOf(Constants::kind_t kind)
{
    switch (kind) {
    case Constants::EF: return E_DIAMOND;
    case Constants::EG: return E_BOX;
    case Constants::AF: return A_DIAMOND;
    case Constants::AG: return A_BOX;
    case Constants::LEADSTO: return LEADS_TO;
    default: return -1;
    }
}

// Whether the searches would expand a normal form beyond the limit: E<>
// and E[] search the condition, A[] and A<> its negation, and p --> q
// looks for p and searches for not q from there.
bool tooComplex(int type, const base::Pointer<TCTLExpression>& condition,
                const base::Pointer<TCTLExpression>& right)
{
    switch (type) {
    case E_DIAMOND:
    case E_BOX: return condition->normalFormSize() > NORMAL_FORM_LIMIT;
    case A_BOX:
    case A_DIAMOND: return condition->negate()->normalFormSize() > NORMAL_FORM_LIMIT;
    default:
        assert(type == LEADS_TO && right);
        return condition->normalFormSize() > NORMAL_FORM_LIMIT ||
            right->negate()->normalFormSize() > NORMAL_FORM_LIMIT;
    }
}

} // namespace

PropertyBuilder::PropertyBuilder(const base::Pointer<CommonBuilder>& commonBuilder)
    : ORKA::ExpressionBuilder(commonBuilder->getSystem()), commonBuilder(commonBuilder),
      typeChecker(commonBuilder->getSystem(), &errorLog)
{ }

PropertyBuilder::~PropertyBuilder() = default;

int PropertyBuilder::parse(const char* text)
{
    clear();
    // A compile exception of an earlier parse may have left operands behind.
    fragments.clear();
    return parseProperty(text, this, &errorLog);
}

void PropertyBuilder::clear()
{
    infos.clear();
    errorLog.clear();
}

void PropertyBuilder::property(Constants::kind_t kind, int line)
{
    const int type = typeOf(kind);
    if (type < 0)
        throw Bug("Invalid property type");
    const size_t needed = kind == Constants::LEADSTO ? 2 : 1;
    if (fragments.size() < needed) {
        // Only a text the parser already refused can leave the stack short.
        const bool refused = errorLog.hasErrors();
        fragments.pop(needed);
        if (!refused)
            throw Bug("Property without its expressions");
        return;
    }

    if (kind == Constants::LEADSTO)
        typeChecker.visitProperty(fragments[fragments.size() - 2]);
    typeChecker.visitProperty(fragments.back());
    // Any error, also of an earlier property, drops this one.
    if (errorLog.hasErrors()) {
        fragments.pop(needed);
        return;
    }

    PropInfo info;
    // What the searches normalise: the condition, or both sides of p --> q.
    base::Pointer<TCTLExpression> searched, other;
    info.line = line;
    info.type = type;
    if (kind == Constants::LEADSTO) {
        expression_t p = fragments[fragments.size() - 2];
        expression_t q = fragments.back();
        info.formula =
            expression_t::createBinary(position, Constants::LEADSTO, p, q, ORKA::type_t::UNKNOWN);
        base::Pointer<TCTLExpression> left = commonBuilder->compileTCTLExpression(p);
        base::Pointer<TCTLExpression> right = commonBuilder->compileTCTLExpression(q);
        info.condition = new OrExpr(left, right);
        searched = left;
        other = right;
    } else {
        info.formula = fragments.back();
        info.condition = commonBuilder->compileTCTLExpression(fragments.back());
        searched = info.condition;
    }
    fragments.pop(needed);
    if (tooComplex(type, searched, other)) {
        errorLog.setCurrentPosition(position);
        errorLog.handleError("Property is too complex");
        return;
    }
    // Numbered once compiled, so that a compile exception leaves no record.
    info.number = static_cast<int>(infos.size());
    infos.push_back(info);
}
