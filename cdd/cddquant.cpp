// Quantification and renaming.

#include "cdd/cddop.h"

#include "cdd/cache.h"
#include "cdd/opsupport.h"
#include "cdd/relax.h"
#include "dbm/dbm.h"

#include <cstring>
#include <vector>

namespace {

node_* or_of(node_* a, node_* b)
{
    node_* r = cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and);
    return r ? cdd_neg(r) : nullptr;
}

node_* and_of(node_* a, node_* b)
{
    return cdd_apply(a, b, cddop_and);
}

// Existential quantification along the paths: each path's constraints are
// kept in a closed path matrix; where a path reaches cddtrue, the bounds
// that the matrix implies between kept clocks stand for the eliminated
// clocks.
class quantifier
{
public:
    quantifier(const int* levels, const int* clocks)
        : levels_(levels), clocks_(clocks), n_(static_cast<uint32_t>(cdd_clocknum))
    { }

    node_* run(node_* r)
    {
        // Depth 0 is the unconstrained path: no pair of clocks is bounded, not even against clock
        // 0, so clocks are not assumed to be non-negative.
        std::vector<int32_t>& path = matrix(0);
        for (uint32_t a = 0; a < n_; ++a)
            for (uint32_t b = 0; b < n_; ++b)
                path[a * n_ + b] = a == b ? 1 : CDD_INFINITY;
        return rec(r, 0);
    }

private:
    std::vector<int32_t>& matrix(size_t depth)
    {
        // One matrix per depth, reused by sibling branches. Growing stack_ can move the matrices
        // and invalidate references returned earlier, so a reference must be fetched anew after a
        // deeper call.
        while (stack_.size() <= depth)
            stack_.emplace_back(static_cast<size_t>(n_) * n_);
        return stack_[depth];
    }

    bool kept(int clock) const { return !clocks_[clock]; }

    // The bounds of the path matrix between kept clocks.
    node_* implied(size_t depth)
    {
        const std::vector<int32_t>& path = stack_[depth];
        cdd_hold res(cddtrue);
        // Starts at the bottom level, so that each conjunction adds its node above what is already
        // built. The closed matrix also holds bounds that run through eliminated clocks: with y
        // eliminated, x - y <= 2 and y - z <= 3 still leave x - z <= 5.
        for (int level = cdd_levelcnt - 1; level >= 0; --level) {
            const LevelInfo& info = cdd_levelinfo[level];
            if (info.type != TYPE_CDD || !kept(info.clock1) || !kept(info.clock2))
                continue;
            uint32_t i = static_cast<uint32_t>(info.clock1), j = static_cast<uint32_t>(info.clock2);
            int32_t up = path[i * n_ + j];
            // The matrix stores upper bounds, so the lower bound of clock1 - clock2 is the negated
            // upper bound of clock2 - clock1.
            int32_t low = cdd_negate_bound(path[j * n_ + i]);
            if (up >= CDD_INFINITY && low <= CDD_MINUS_INFINITY)
                continue;
            cdd_hold interval(cdd_interval_from_level(level, low, up));
            if (!interval.get())
                return nullptr;
            node_* r = and_of(res.get(), interval.get());
            if (!r)
                return nullptr;
            res.reset(r);
        }
        node_* r = res.get();
        return cdd_hold::result(r, res);
    }

    // Quantifies r under the path in stack_[depth]. Deeper calls write only to depth + 1 and
    // beyond, so this matrix stays intact for the next sibling. The result depends on the path as
    // well as on r, so it cannot be cached by node alone. Failure travels as null, because nested
    // operations clear cdd_errorcond when they start.
    node_* rec(node_* r, size_t depth)
    {
        if (r == cddfalse)
            return cddfalse;
        if (r == cddtrue)
            return implied(depth);
        uint32_t level = cdd_level(r);
        const LevelInfo& info = cdd_levelinfo[level];
        if (info.type == TYPE_BDD) {
            node_ *low, *high;
            cdd_bdd_children(r, low, high);
            cdd_hold l(rec(low, depth));
            if (!l.get())
                return nullptr;
            cdd_hold h(rec(high, depth));
            if (!h.get())
                return nullptr;
            node_* res;
            if (levels_[level]) {
                // Either value of an eliminated boolean will do, so the branches are united.
                res = or_of(l.get(), h.get());
            } else {
                // implied can bring clock levels above this one into the branches, so cdd_ite has
                // to place the variable; a node made directly on top could break the level order.
                cdd_hold var(cdd_bddvar(static_cast<int>(level)));
                res = cdd_ite(var.get(), h.get(), l.get());
            }
            return res ? cdd_hold::result(res, l, h) : nullptr;
        }
        uint32_t i = static_cast<uint32_t>(info.clock1), j = static_cast<uint32_t>(info.clock2);
        bool both_kept = kept(info.clock1) && kept(info.clock2);
        cdd_intervals_of it(r, level);
        cdd_hold res(cddfalse);
        for (uint32_t m = 0; m < it.count(); ++m, it.advance()) {
            if (it.child() == cddfalse)
                continue;
            // Each interval starts again from the parent's matrix, so that its bounds do not leak
            // into the next one.
            std::vector<int32_t>& path = matrix(depth + 1);
            path = stack_[depth];
            // One bit per clock, rounded up to whole words: 32 clocks take 1 word, 33 take 2.
            std::vector<uint32_t> touched((n_ + 31) / 32, 0);
            // The lower bound on clock1 - clock2 is entered as an upper bound on clock2 - clock1.
            // Without the closing step, implied would miss bounds that follow from several
            // constraints together.
            bool ok = dbm_constrain(path.data(), n_, j, i, cdd_negate_bound(it.lower()),
                                    touched.data()) &&
                dbm_constrain(path.data(), n_, i, j, it.bound(), touched.data()) &&
                dbm_closex(path.data(), n_, touched.data());
            // The interval contradicts the path, so it adds nothing to the union.
            if (!ok)
                continue;
            cdd_hold child(rec(it.child(), depth + 1));
            if (!child.get())
                return nullptr;
            // An interval on an eliminated clock is not restated; what it says about kept clocks
            // has already reached the child through the matrix.
            if (both_kept) {
                node_* piece =
                    add_bound(child.get(), static_cast<int>(level), it.lower(), it.bound());
                if (!piece)
                    return nullptr;
                child.reset(piece);
            }
            node_* u = or_of(res.get(), child.get());
            if (!u)
                return nullptr;
            res.reset(u);
        }
        node_* out = res.get();
        return cdd_hold::result(out, res);
    }

    const int* levels_;
    const int* clocks_;
    uint32_t n_;
    std::vector<std::vector<int32_t>> stack_;
};

class renamer
{
public:
    renamer(const int* levels, const int* clocks) : levels_(levels), clocks_(clocks) { }

    node_* rec(node_* r)
    {
        if (cdd_isterminal(r))
            return r;
        // The complement mark is taken off here and put back on the result, because renaming
        // commutes with complement. A node and its complement thus share one cache entry.
        uintptr_t c = cdd_mask(r);
        node_* n = cdd_rglr(r);
        CddCache& entry = replacecache.table[cdd_nodeindex(n, replacecache.size)];
        if (entry.a == n && entry.op == opid) {
            cdd_reclaim(entry.res);
            return cdd_xor(entry.res, c);
        }
        uint32_t level = cdd_level(n);
        const LevelInfo& info = cdd_levelinfo[level];
        node_* res;
        if (info.type == TYPE_BDD) {
            bddNode_* b = cdd_bdd(n);
            cdd_hold l(rec(b->low));
            if (!l.get())
                return nullptr;
            cdd_hold h(rec(b->high));
            if (!h.get())
                return nullptr;
            // The renamed variable may belong below levels found in the branches, so cdd_ite
            // rebuilds the order.
            cdd_hold var(cdd_bddvar(levels_[level]));
            res = cdd_ite(var.get(), h.get(), l.get());
            if (!res)
                return nullptr;
            res = cdd_hold::result(res, l, h);
        } else {
            // The renamed pair can belong to another level, so the interval is built from the
            // clocks and joined by conjunction instead of reusing this level.
            int i = clocks_[info.clock1], j = clocks_[info.clock2];
            cdd_intervals_of it(n, level);
            cdd_hold acc(cddfalse);
            for (uint32_t m = 0; m < it.count(); ++m, it.advance()) {
                cdd_hold child(rec(it.child()));
                if (!child.get())
                    return nullptr;
                cdd_hold interval(cdd_interval(i, j, it.lower(), it.bound()));
                if (!interval.get())
                    return nullptr;
                cdd_hold piece(and_of(interval.get(), child.get()));
                if (!piece.get())
                    return nullptr;
                node_* u = or_of(acc.get(), piece.get());
                if (!u)
                    return nullptr;
                acc.reset(u);
            }
            res = acc.get();
            res = cdd_hold::result(res, acc);
        }
        CddCache& slot = replacecache.table[cdd_nodeindex(n, replacecache.size)];
        // Keyed by the unmarked node and stored before c is applied, as the lookup above expects.
        slot = CddCache{res, n, nullptr, opid};
        return cdd_xor(res, c);
    }

private:
    const int* levels_;
    const int* clocks_;
};

} // namespace

node_* cdd_exist(node_* r, const int* levels, const int* clocks)
{
    if (!r)
        return nullptr;
    cdd_stackguard guard;
    cdd_errorcond = 0;
    ++opid;
    quantifier q(levels, clocks);
    return cdd_finish(q.run(r));
}

node_* cdd_replace(node_* r, const int* levels, const int* clocks)
{
    if (!r)
        return nullptr;
    cdd_stackguard guard;
    cdd_errorcond = 0;
    ++opid;
    renamer q(levels, clocks);
    return cdd_finish(q.rec(r));
}
