/*
 * Searches an expression tree depth first and stops at the first deadlock node.
 */
#include "verifier/check/deadlock/containsDeadlock.h"

#include <vector>

#include "modellang/constants.h"

bool containsDeadlock(ORKA::expression_t expression)
{
    std::vector<ORKA::expression_t> pending;
    pending.push_back(expression);
    while (!pending.empty()) {
        const ORKA::expression_t e = pending.back();
        pending.pop_back();
        // Empty expressions are skipped before their kind or size is asked for.
        if (e.empty())
            continue;
        if (e.getKind() == ORKA::Constants::DEADLOCK)
            return true;
        for (uint32_t i = 0; i < e.getSize(); ++i)
            pending.push_back(e[i]);
    }
    return false;
}
