// Removing inconsistent paths: reduction, apply with reduction, and the
// merging of intervals that change nothing.

#include "cdd/cddop.h"

#include "cdd/cache.h"
#include "cdd/opsupport.h"
#include "cdd/relax.h"
#include "cdd/tarjan.h"

#include <utility>

namespace {

// The constraint graph of the current path, kept between calls.
cdd_tarjan_memory path_memory;

// Walks diagrams from the top with the interval constraints chosen so far in path_, and drops the
// branches these contradict. Each method pops what it pushed, in reverse order, before it returns,
// on failure too, so its caller finds path_ unchanged. All walkers draw on the one path_memory, so
// none may be started while another is at work.
class path_walker
{
public:
    explicit path_walker(uint32_t op) : op_(op) { path_memory.setup(&path_, cdd_clocknum); }

    node_* reduce(node_* r);
    node_* apply_reduce(node_* a, node_* b);

private:
    // Pushes x_a - x_b within raw; false (and popped) when the path is then
    // inconsistent.
    bool push_tested(int a, int b, int32_t raw)
    {
        cdd_tarjan_push(&path_, a, b, raw);
        if (cdd_tarjan_consistent(&path_))
            return true;
        cdd_tarjan_pop(&path_, a);
        return false;
    }

    cdd_tarjan path_;
    uint32_t op_;
};

node_* path_walker::reduce(node_* r)
{
    if (cdd_errorcond)
        return nullptr;
    if (cdd_isterminal(r))
        return r;
    uint32_t level = cdd_level(r);
    const LevelInfo& info = cdd_levelinfo[level];
    if (info.type == TYPE_BDD) {
        node_ *low, *high;
        cdd_bdd_children(r, low, high);
        return cdd_bdd_of(
            static_cast<int>(level), [&] { return reduce(low); }, [&] { return reduce(high); });
    }
    if (info.type != TYPE_CDD)
        return nullptr;
    int i = info.clock1, j = info.clock2;
    cdd_intervals_of it(r, level);
    uint32_t k = it.count();

    // The first interval whose upper bound the path admits. When only the
    // last is left, the path implies its lower bound and the node goes.
    while (it.index() + 1 < k && !push_tested(i, j, it.bound()))
        it.advance();
    if (it.index() + 1 == k)
        return reduce(it.child());
    // Only the upper bound is on the path here: the interval before this one, if any, was refused,
    // so the path itself implies the lower bound.
    node_* e = reduce(it.child());
    cdd_tarjan_pop(&path_, i);
    if (!e)
        return nullptr;

    cdd_pairlist list;
    // The first kept child now also covers the dropped intervals below it. With bounds 2, 5 and
    // infinity and a path implying a difference above 3, the first interval goes and the list
    // starts with the second child, up to 5.
    list.add(e, it.bound());
    for (it.advance(); it.index() < k; it.advance()) {
        // Once the path excludes an interval's lower bound, the last kept
        // child covers everything up to infinity.
        if (!push_tested(j, i, cdd_negate_bound(it.lower())))
            break;
        bool finite = it.bound() < CDD_INFINITY;
        // Needs no test: the differences the path allows form one unbroken range, which meets an
        // earlier interval and also reaches above this one's lower bound, so it meets this
        // interval too.
        if (finite)
            cdd_tarjan_push(&path_, i, j, it.bound());
        node_* child = reduce(it.child());
        if (finite)
            cdd_tarjan_pop(&path_, i);
        cdd_tarjan_pop(&path_, j);
        if (!child) {
            list.release();
            return nullptr;
        }
        list.add(child, it.bound());
    }
    list.close();
    // Nothing was dropped or changed, so r itself serves and no node is built.
    if (list.same_as(r)) {
        list.discard();
        return r;
    }
    return list.make(static_cast<int>(level));
}

node_* path_walker::apply_reduce(node_* a, node_* b)
{
    if (cdd_errorcond)
        return nullptr;
    // The terminal result may still hold branches that the current path contradicts, so it is
    // reduced here.
    if (node_* t = cdd_apply_terminal(a, b, op_))
        return reduce(t);
    if (reinterpret_cast<uintptr_t>(a) > reinterpret_cast<uintptr_t>(b))
        std::swap(a, b);
    // A plain apply result of the same operands holds under any path; it
    // still needs reducing under this one. Results of this walk depend on
    // the path and are not stored.
    const CddCache& entry = applycache.table[cdd_applyindex(a, b, op_)];
    if (entry.a == a && entry.b == b && entry.op == op_) {
        cdd_reclaim(entry.res);
        cdd_hold cached(entry.res);
        node_* res = reduce(cached.get());
        return res ? cdd_hold::result(res, cached) : nullptr;
    }

    uint32_t la = cdd_level(a), lb = cdd_level(b);
    uint32_t m = la < lb ? la : lb;
    const LevelInfo& info = cdd_levelinfo[m];
    if (info.type == TYPE_BDD) {
        node_ *a0 = a, *a1 = a, *b0 = b, *b1 = b;
        if (la == m)
            cdd_bdd_children(a, a0, a1);
        if (lb == m)
            cdd_bdd_children(b, b0, b1);
        return cdd_bdd_of(
            static_cast<int>(m), [&] { return apply_reduce(a0, b0); },
            [&] { return apply_reduce(a1, b1); });
    }
    if (info.type != TYPE_CDD)
        return nullptr;
    int i = info.clock1, j = info.clock2;
    cdd_intervals_of ia(a, m), ib(b, m);
    cdd_pairlist list;
    // The lower bound of the current stretch. With bounds 3, infinity in a and 5, infinity in b
    // and a path implying a difference above 4, the stretch up to 3 is dropped, the one up to 5 is
    // kept first, and the last is tested with low = 5.
    int32_t low = CDD_MINUS_INFINITY;
    while (true) {
        int32_t up = ia.bound() < ib.bound() ? ia.bound() : ib.bound();
        bool last = up == CDD_INFINITY;
        node_ *ca = ia.child(), *cb = ib.child();
        // An empty list means the path has refused every stretch so far. If this is the last one,
        // the path implies its lower bound and no node is needed.
        if (list.size() == 0) {
            // Stretches before the first one the path admits are dropped.
            if (last)
                return apply_reduce(ca, cb);
            if (push_tested(i, j, up)) {
                node_* r = apply_reduce(ca, cb);
                cdd_tarjan_pop(&path_, i);
                if (!r)
                    return nullptr;
                list.add(r, up);
            }
        } else {
            // A refusal here ends the walk, since later stretches have still larger lower bounds.
            if (!push_tested(j, i, cdd_negate_bound(low)))
                break;
            if (!last)
                cdd_tarjan_push(&path_, i, j, up);
            node_* r = apply_reduce(ca, cb);
            if (!last)
                cdd_tarjan_pop(&path_, i);
            cdd_tarjan_pop(&path_, j);
            if (!r) {
                list.release();
                return nullptr;
            }
            list.add(r, up);
        }
        if (last)
            break;
        if (ia.bound() == up)
            ia.advance();
        if (ib.bound() == up)
            ib.advance();
        low = up;
    }
    list.close();
    return list.make(static_cast<int>(m));
}

// reduce2 of one diagram; see cdd_reduce2.
node_* merge_rec(node_* r);

node_* or_of(node_* a, node_* b)
{
    node_* r = cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and);
    return r ? cdd_neg(r) : nullptr;
}

// Goes through the intervals from the lowest with d, the union of the children merged so far,
// standing for the range from dlow to the next interval's lower bound. With bounds 2, 5 and
// infinity, where the first two merge and the third does not, d is emitted up to 5 and then the
// third child from 5 to infinity.
node_* merge_rec(node_* r)
{
    if (cdd_isterminal(r))
        return r;
    uint32_t level = cdd_level(r);
    const LevelInfo& info = cdd_levelinfo[level];
    if (info.type == TYPE_BDD) {
        node_ *low, *high;
        cdd_bdd_children(r, low, high);
        cdd_hold l(merge_rec(low));
        if (!l.get())
            return nullptr;
        cdd_hold h(merge_rec(high));
        if (!h.get())
            return nullptr;
        // Merging leaves both branches below this level, so the node can be made directly.
        node_* res = cdd_make_bdd_node(static_cast<int>(level), l.get(), h.get());
        return res ? cdd_hold::result(res, l, h) : nullptr;
    }
    int lvl = static_cast<int>(level);
    cdd_intervals_of it(r, level);
    cdd_hold result(cddfalse);
    cdd_hold d(it.child());
    int32_t dlow = CDD_MINUS_INFINITY;
    // Adds d, merged and restricted to (dlow, up], to the result.
    auto emit = [&](int32_t up) {
        cdd_hold merged(merge_rec(d.get()));
        if (!merged.get())
            return false;
        cdd_hold piece(add_bound(merged.get(), lvl, dlow, up));
        if (!piece.get())
            return false;
        node_* u = or_of(result.get(), piece.get());
        if (!u)
            return false;
        result.reset(u);
        return true;
    };
    for (it.advance(); it.index() < it.count(); it.advance()) {
        int32_t g = it.lower();
        node_* e = it.child();
        // Compares d and e, each on its own interval, with their union on both. The two agree when
        // e adds nothing to d up to g and d adds nothing to e above g.
        cdd_hold apart1(add_bound(d.get(), lvl, dlow, g));
        cdd_hold apart2(add_bound(e, lvl, g, it.bound()));
        if (!apart1.get() || !apart2.get())
            return nullptr;
        cdd_hold apart(or_of(apart1.get(), apart2.get()));
        cdd_hold joined(or_of(d.get(), e));
        if (!apart.get() || !joined.get())
            return nullptr;
        cdd_hold together(add_bound(joined.get(), lvl, dlow, it.bound()));
        if (!together.get())
            return nullptr;
        // equiv is also false when it fails, which leaves the intervals apart and the set
        // unchanged.
        if (equiv(apart.get(), together.get())) {
            d.reset(joined.get());
        } else {
            if (!emit(g))
                return nullptr;
            d.reset(e);
            dlow = g;
        }
    }
    // The d still pending covers the range that ends at infinity; without this call it would be
    // lost.
    if (!emit(CDD_INFINITY))
        return nullptr;
    node_* res = result.get();
    return cdd_hold::result(res, result, d);
}

} // namespace

node_* cdd_reduce(node_* r)
{
    if (!r)
        return nullptr;
    cdd_stackguard guard;
    // A condition left over from an earlier operation would make reduce return null at once.
    cdd_errorcond = 0;
    // reduce does not read the operation code, so the one given here has no effect on the result.
    path_walker walker(cddop_and);
    return cdd_finish(walker.reduce(r));
}

node_* cdd_apply_reduce(node_* a, node_* b, int op)
{
    // op is tested while still signed, before the cast below would turn a negative value into a
    // large one.
    if (!a || !b || op < 0 || op > cddop_xor)
        return nullptr;
    cdd_stackguard guard;
    cdd_errorcond = 0;
    path_walker walker(static_cast<uint32_t>(op));
    return cdd_finish(walker.apply_reduce(a, b));
}

node_* cdd_reduce2(node_* r)
{
    if (!r)
        return nullptr;
    cdd_stackguard guard;
    cdd_errorcond = 0;
    return cdd_finish(merge_rec(r));
}
