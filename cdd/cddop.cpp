/*
 * Combines two diagrams by walking them together from the top level down, and builds if-then-else,
 * equality and bounding on that walk. cdd_apply enters through apply_top, which clears the shared
 * error flag and sets applyop; apply_rec reads both at each step and remembers its results in
 * applycache. The counting functions mark nodes as they go and must unmark them before returning.
 */
#include "cdd/cddop.h"

#include "cdd/cache.h"
#include "cdd/opsupport.h"
#include "cdd/relax.h"
#include "cdd/traverse.h"

#include <utility>

namespace {

node_* apply_rec(node_* a, node_* b)
{
    if (cdd_errorcond)
        return nullptr;
    if (node_* t = cdd_apply_terminal(a, b, applyop))
        return t;
    // Both operations are commutative, so ordering the operands by address lets (a, b) and (b, a)
    // share one cache entry.
    if (reinterpret_cast<uintptr_t>(a) > reinterpret_cast<uintptr_t>(b))
        std::swap(a, b);

    CddCache& entry = applycache.table[cdd_applyindex(a, b, applyop)];
    if (entry.a == a && entry.b == b && entry.op == applyop) {
        cdd_reclaim(entry.res);
        return entry.res;
    }

    uint32_t la = cdd_level(a), lb = cdd_level(b);
    uint32_t m = la < lb ? la : lb;
    node_* res;
    if (cdd_levelinfo[m].type == TYPE_BDD) {
        // An operand whose top level lies below m does not depend on m, so it stands for both of
        // its own branches.
        node_ *a0 = a, *a1 = a, *b0 = b, *b1 = b;
        if (la == m)
            cdd_bdd_children(a, a0, a1);
        if (lb == m)
            cdd_bdd_children(b, b0, b1);
        res = cdd_bdd_of(
            static_cast<int>(m), [&] { return apply_rec(a0, b0); },
            [&] { return apply_rec(a1, b1); });
        if (!res)
            return nullptr;
    } else {
        cdd_intervals_of ia(a, m), ib(b, m);
        cdd_pairlist list;
        while (true) {
            node_* r = apply_rec(ia.child(), ib.child());
            if (!r) {
                list.release();
                return nullptr;
            }
            // Walks the common refinement of both partitions. With bounds 3, infinity in a and 5,
            // infinity in b, the stretches end at 3, 5 and infinity and pair the children (0,0),
            // (1,0) and (1,1).
            int32_t up = ia.bound() < ib.bound() ? ia.bound() : ib.bound();
            list.add(r, up);
            if (up == CDD_INFINITY)
                break;
            if (ia.bound() == up)
                ia.advance();
            if (ib.bound() == up)
                ib.advance();
        }
        res = list.make(static_cast<int>(m));
        if (!res)
            return nullptr;
    }
    entry = CddCache{res, a, b, applyop};
    return res;
}

// Runs the recursion with op, turning an error condition into null.
node_* apply_top(node_* a, node_* b, uint32_t op)
{
    // A negative op has become a huge unsigned value by now, so this one comparison rejects it
    // too.
    if (!a || !b || op > cddop_xor)
        return nullptr;
    cdd_stackguard guard;
    cdd_errorcond = 0;
    applyop = op;
    return cdd_finish(apply_rec(a, b));
}

} // namespace

node_* cdd_apply(node_* a, node_* b, int op)
{
    return apply_top(a, b, static_cast<uint32_t>(op));
}

node_* cdd_ite(node_* f, node_* g, node_* h)
{
    if (!f || !g || !h)
        return nullptr;
    cdd_hold fg(cdd_apply(f, g, cddop_and));
    if (!fg.get())
        return nullptr;
    cdd_hold nfh(cdd_apply(cdd_neg(f), h, cddop_and));
    if (!nfh.get())
        return nullptr;
    node_* r = cdd_apply(cdd_neg(fg.get()), cdd_neg(nfh.get()), cddop_and);
    return r ? cdd_hold::result(cdd_neg(r), fg, nfh) : nullptr;
}

bool equiv(node_* a, node_* b)
{
    cdd_hold x(cdd_apply(a, b, cddop_xor));
    if (!x.get())
        return false;
    // Xor can leave paths that no clock valuation satisfies, so x may differ from cddfalse though
    // the sets are equal. A failed reduction gives null and hence false.
    cdd_hold reduced(cdd_reduce(x.get()));
    return reduced.get() == cddfalse;
}

int cdd_nodecount(node_* r)
{
    if (!r)
        return cdd_error(-18);
    int count = 0;
    cdd_markcount(r, &count);
    cdd_unmark(r);
    return count;
}

int cdd_edgecount(node_* r)
{
    if (!r)
        return cdd_error(-18);
    int count = 0;
    cdd_markedgecount(r, &count);
    cdd_unmark(r);
    return count;
}

void cdd_mark_clock(int* levels, int clock)
{
    for (int l = 0; l < cdd_levelcnt; ++l) {
        const LevelInfo& info = cdd_levelinfo[l];
        // Other entries stay as they are, so calls for several clocks accumulate in one array,
        // which the caller must have cleared.
        if (info.type == TYPE_CDD && (info.clock1 == clock || info.clock2 == clock))
            levels[l] = 1;
    }
}

node_* add_bound(node_* r, int level, int low, int high)
{
    if (!r)
        return nullptr;
    if (low <= CDD_MINUS_INFINITY && high >= CDD_INFINITY)
        return r;
    cdd_hold interval(cdd_interval_from_level(level, low, high));
    if (!interval.get())
        return nullptr;
    node_* res = cdd_apply(r, interval.get(), cddop_and);
    return res ? cdd_hold::result(res, interval) : nullptr;
}
