#pragma once
#include "base/Pointer.h"
#include "modellang/expression.h"
#include "verifier/check/PropertyKind.h"
#include "verifier/model/conditions/TCTLExpression.h"

// One accepted property of a request text. Copies share the expression node
// and the compiled condition.
struct PropInfo
{
    int line = 0;     // where the property begins
    int number = 0;   // 0-based among the properties accepted from the text
    int type = A_BOX; // a PropertyKind
    // For leads-to a LEADSTO node over both sides.
    ORKA::expression_t formula;
    // The state formula as written (never negated); for leads-to the
    // disjunction of both compiled sides, left first.
    base::Pointer<TCTLExpression> condition;
};
