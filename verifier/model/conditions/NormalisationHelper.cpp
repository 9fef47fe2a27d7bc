/*
 * Splits a clock comparison recursively into two clocks and an integer bound, with the flag
 * telling on which side of the difference a term counts.
 */
#include "verifier/model/conditions/NormalisationHelper.h"

#include "verifier/model/NestingGuard.h"

using namespace ORKA;
using namespace ORKA::Constants;

void NormalisationHelper::normalise(expression_t e, bool positive)
{
    const NestingGuard level(nesting);
    const type_t base = e.getType().getBase();
    if (base == type_t::INT || base == type_t::BOOL) {
        const position_t at = e.getPosition();
        // Integer subtrees are taken whole, before the switch could split them. For x + 3 < y + 5
        // the left side makes the bound -3 and the right side extends it to -3 + 5, giving x - y <
        // 2.
        if (bound.empty()) {
            bound = positive ? expression_t::createUnary(at, UNARY_MINUS, e, type_t::INT) : e;
        } else {
            bound = expression_t::createBinary(at, positive ? MINUS : PLUS, bound, e, type_t::INT);
        }
        return;
    }
    switch (e.getKind()) {
    case PLUS:
        normalise(e[0], positive);
        normalise(e[1], positive);
        return;
    case MINUS:
        normalise(e[0], positive);
        normalise(e[1], !positive);
        return;
    default: (positive ? first : second) = e; return;
    }
}
