/*
 * Builds small diagrams that test one level, leaving sharing and reduction to the node
 * constructors. Limits without effect are answered with a terminal first; otherwise the pairs go
 * onto the reference stack under a guard and are handed over from there. Clock pairs have a level
 * only for the larger index first, so the other order is mirrored with negated bounds.
 */
#include "cdd/relax.h"

namespace {

int clock_level(int i, int j)
{
    return cdd_diff2level[i * (i - 1) / 2 + j];
}

// The node ((cddfalse, bound), (cddtrue, infinity)): false up to the bound.
node_* above(int level, int bound)
{
    cdd_stackguard guard;
    size_t start = cdd_refstacktop;
    cdd_push(cddfalse, bound);
    cdd_push(cddtrue, CDD_INFINITY);
    return cdd_make_cdd_node(level, &cdd_refstack[start], 2);
}

} // namespace

node_* cdd_bddvar(int level)
{
    return cdd_make_bdd_node(level, cddfalse, cddtrue);
}

node_* cdd_upper_from_level(int level, int bound)
{
    if (bound >= CDD_INFINITY)
        return cddtrue;
    if (bound <= CDD_MINUS_INFINITY)
        return cddfalse;
    // A stored node must begin with an uncomplemented child, here cddfalse, so the lower side is
    // built as the negation of the upper one.
    node_* n = above(level, bound);
    return n ? cdd_neg(n) : nullptr;
}

node_* cdd_interval_from_level(int level, int low, int high)
{
    if (high <= low || high <= CDD_MINUS_INFINITY)
        return cddfalse;
    if (low <= CDD_MINUS_INFINITY)
        return cdd_upper_from_level(level, high);
    if (high >= CDD_INFINITY)
        return above(level, low);
    cdd_stackguard guard;
    size_t start = cdd_refstacktop;
    cdd_push(cddfalse, low);
    cdd_push(cddtrue, high);
    cdd_push(cddfalse, CDD_INFINITY);
    return cdd_make_cdd_node(level, &cdd_refstack[start], 3);
}

node_* cdd_upper(int i, int j, int bound)
{
    if (j < i)
        return cdd_upper_from_level(clock_level(i, j), bound);
    // x_0 - x_1 <= 3 is the negation of x_1 - x_0 < -3, hence the negated bound and the
    // complement.
    node_* r = cdd_upper_from_level(clock_level(j, i), cdd_negate_bound(bound));
    return r ? cdd_neg(r) : nullptr;
}

node_* cdd_interval(int i, int j, int low, int high)
{
    if (j < i)
        return cdd_interval_from_level(clock_level(i, j), low, high);
    // Mirroring swaps the ends: a difference in (2, 5] becomes one in [-5, -2).
    return cdd_interval_from_level(clock_level(j, i), cdd_negate_bound(high),
                                   cdd_negate_bound(low));
}
