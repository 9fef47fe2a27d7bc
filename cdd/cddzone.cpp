// Zones into diagrams and back.

#include "cdd/cddop.h"

#include "cdd/opsupport.h"
#include "dbm/contracts.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"

#include <cassert>
#include <cstring>
#include <vector>

namespace {

// Word buffer on the stack for the common sizes, on the heap beyond.
class scratch_words
{
public:
    // get() yields zeroed words either way. The 512 local words hold 16384 bits, enough for one
    // bit per cell of a 128 by 128 matrix; a larger n goes to the heap.
    explicit scratch_words(size_t n)
    {
        if (n > sizeof local_ / sizeof local_[0]) {
            heap_.assign(n, 0);
            words_ = heap_.data();
        } else {
            std::memset(local_, 0, n * sizeof(uint32_t));
            words_ = local_;
        }
    }
    uint32_t* get() { return words_; }

private:
    uint32_t local_[512];
    std::vector<uint32_t> heap_;
    // May point into the object itself, so an instance has to stay where it was built.
    uint32_t* words_;
};

inline bool bit(const uint32_t* bits, size_t b)
{
    return (bits[b >> 5] >> (b & 31)) & 1u;
}

} // namespace

// Builds a chain of nodes from the deepest level up, one for each clock pair that has a bit set by
// dbm_analyzeForMinDBM; bounds implied by others get no node. The zone must be closed.
node_* cdd_from_dbm(const int* dbm, unsigned dim)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    cdd_stackguard guard;
    size_t cells = static_cast<size_t>(dim) * dim;
    scratch_words bits((cells + 31) / 32);
    dbm_analyzeForMinDBM(dbm, dim, bits.get());

    node_* r = cddtrue;
    // Deepest level first, because cdd_make_cdd_node needs children that already exist on deeper
    // levels.
    for (int level = cdd_levelcnt - 1; level >= 0; --level) {
        const LevelInfo& info = cdd_levelinfo[level];
        if (info.type != TYPE_CDD)
            continue;
        uint32_t i = static_cast<uint32_t>(info.clock1), j = static_cast<uint32_t>(info.clock2);
        if (i >= dim || j >= dim)
            continue;
        // Cell (i, j) bounds the difference i - j from above; cell (j, i) bounds the opposite
        // difference and so gives the lower bound.
        bool upper = bit(bits.get(), static_cast<size_t>(i) * dim + j);
        bool lower = bit(bits.get(), static_cast<size_t>(j) * dim + i);
        if (!upper && !lower)
            continue;
        int32_t u = dbm[i * dim + j];
        size_t start = cdd_refstacktop;
        node_* n;
        uintptr_t c = 0;
        // Without a lower bound r becomes the first child, which may not be complemented. Its mark
        // c is taken off both children here and put back on the finished node, so the outer
        // interval still denotes false.
        if (!lower) {
            c = cdd_mask(r);
            cdd_push(cdd_rglr(r), u);
            cdd_push(cdd_xor(cddfalse, c), CDD_INFINITY);
            n = cdd_make_cdd_node(level, &cdd_refstack[start], 2);
        } else {
            // The raw bound of the opposite difference turns into the end of the excluded
            // interval: raw 7 gives 1 - 7 = -6, so values up to -6 lead to false and r starts
            // above them.
            int32_t l = cdd_negate_bound(dbm[j * dim + i]);
            cdd_push(cddfalse, l);
            if (upper) {
                cdd_push(r, u);
                cdd_push(cddfalse, CDD_INFINITY);
                n = cdd_make_cdd_node(level, &cdd_refstack[start], 3);
            } else {
                cdd_push(r, CDD_INFINITY);
                n = cdd_make_cdd_node(level, &cdd_refstack[start], 2);
            }
        }
        cdd_refstacktop = start;
        // Releasing r lets the part of the chain built so far die. The error condition is cleared,
        // so null is what tells the caller.
        if (!n) {
            cdd_rec_deref(r);
            cdd_errorcond = 0;
            return nullptr;
        }
        node_* next = cdd_xor(n, c);
        // next takes its count before r gives up its own, so the chain stays held when the next
        // round creates a node.
        cdd_ref(next);
        cdd_deref_plain(r);
        r = next;
    }
    // A plain lowering leaves the result at count 0 but not dead, as a fresh result for the caller
    // to take.
    cdd_deref_plain(r);
    return r;
}

// Follows one path that avoids false, gathers its bounds in dbm and returns r without that zone,
// so repeated calls peel off zone after zone. Test for cddfalse before calling: the walk would not
// run and dbm would stay unconstrained.
node_* cdd_extract_dbm(node_* r, int* dbm, unsigned dim)
{
    dbm_init(dbm, dim);
    if (!r)
        return nullptr;
    scratch_words touched((dim + 31) / 32);
    for (node_* p = r; !cdd_isterminal(p);) {
        const LevelInfo& info = cdd_levelinfo[cdd_level(p)];
        if (info.type == TYPE_BDD) {
            node_ *low, *high;
            cdd_bdd_children(p, low, high);
            // The boolean choice leaves no trace in dbm; only clock bounds are collected.
            p = low != cddfalse ? low : high;
            continue;
        }
        elem_* e = cdd_elems(p);
        uintptr_t c = cdd_mask(p);
        // Neighbouring children differ, so if the first is false the second is not. With pairs
        // (false, -6), (x, 9), (false, infinity) m is 1, low is -6 and up is 9; the constraints
        // become 7 on (j, i) and 9 on (i, j).
        int m = cdd_xor(e[0].child, c) == cddfalse ? 1 : 0;
        int32_t low = m == 0 ? CDD_MINUS_INFINITY : e[m - 1].bnd;
        int32_t up = e[m].bnd;
        uint32_t i = static_cast<uint32_t>(info.clock1), j = static_cast<uint32_t>(info.clock2);
        if (i < dim && j < dim) {
            bool ok = dbm_constrain(dbm, dim, j, i, cdd_negate_bound(low), touched.get()) &&
                dbm_constrain(dbm, dim, i, j, up, touched.get());
            if (!ok) {
                // The bounds of this path contradict each other: the first diagonal cell marks the
                // zone as empty and r comes back unreduced.
                dbm[0] = -1;
                return r;
            }
        }
        p = cdd_xor(e[m].child, c);
    }
    if (!dbm_closex(dbm, dim, touched.get()))
        return r;
    // cdd_from_dbm needs a closed matrix, hence only after dbm_closex has succeeded.
    cdd_hold zone(cdd_from_dbm(dbm, dim));
    if (!zone.get())
        return nullptr;
    node_* res = cdd_apply(r, cdd_neg(zone.get()), cddop_and);
    return res ? cdd_hold::result(res, zone) : nullptr;
}

// Splits the zone along the intervals of the top node and requires each non-empty part to lie in
// the child of its interval.
bool cdd_contains(node_* r, const int* dbm, unsigned dim)
{
    if (!r)
        return false;
    if (r == cddtrue)
        return true;
    if (r == cddfalse)
        return false;
    const LevelInfo& info = cdd_levelinfo[cdd_level(r)];
    if (info.type == TYPE_BDD) {
        node_ *low, *high;
        cdd_bdd_children(r, low, high);
        // A zone says nothing about booleans, so it has to be contained for both values.
        return cdd_contains(low, dbm, dim) && cdd_contains(high, dbm, dim);
    }
    uint32_t i = static_cast<uint32_t>(info.clock1), j = static_cast<uint32_t>(info.clock2);
    if (i >= dim || j >= dim)
        return false;
    cdd_intervals_of it(r, cdd_level(r));
    std::vector<int32_t> copy(static_cast<size_t>(dim) * dim);
    for (uint32_t m = 0; m < it.count(); ++m, it.advance()) {
        if (it.child() == cddtrue)
            continue;
        // Constraining alters the matrix, so each interval starts again from the caller's zone.
        std::memcpy(copy.data(), dbm, copy.size() * sizeof(int32_t));
        constraint_t bounds[2];
        uint32_t n = 0;
        if (it.lower() > CDD_MINUS_INFINITY)
            bounds[n++] = {j, i, cdd_negate_bound(it.lower())};
        if (it.bound() < CDD_INFINITY)
            bounds[n++] = {i, j, it.bound()};
        // If the zone does not meet the interval, dbm_constrainN fails and the child need not be
        // looked at.
        if (dbm_constrainN(copy.data(), dim, bounds, n) &&
            !cdd_contains(it.child(), copy.data(), dim))
            return false;
    }
    return true;
}
