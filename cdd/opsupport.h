#pragma once

// Building blocks shared by the recursive operations: walking the
// intervals of an operand, building the pair list of a new node on the
// reference stack, and holding temporaries. Internal to the package.

#include "cdd/cddop.h"
#include "cdd/kernel.h"

// Terminal rules of conjunction and exclusive or; null when none applies.
inline node_* cdd_apply_terminal(node_* a, node_* b, uint32_t op)
{
    if (op == cddop_and) {
        if (a == b || b == cddtrue)
            return a;
        if (a == cddfalse || b == cddfalse || a == cdd_neg(b))
            return cddfalse;
        if (a == cddtrue)
            return b;
        return nullptr;
    }
    if (a == b)
        return cddfalse;
    if (a == cdd_neg(b))
        return cddtrue;
    if (a == cddfalse)
        return b;
    if (b == cddfalse)
        return a;
    if (a == cddtrue)
        return cdd_neg(b);
    if (b == cddtrue)
        return cdd_neg(a);
    return nullptr;
}

// What an operation answers for the result of its recursion: null when the
// recursion raised the error condition, which is cleared for the next one.
inline node_* cdd_finish(node_* res)
{
    if (cdd_errorcond) {
        cdd_errorcond = 0;
        return nullptr;
    }
    return res;
}

// Low and high child of a BDD reference, its complement applied.
inline void cdd_bdd_children(node_* r, node_*& low, node_*& high)
{
    uintptr_t c = cdd_mask(r);
    low = cdd_xor(cdd_bdd(r)->low, c);
    high = cdd_xor(cdd_bdd(r)->high, c);
}

// The BDD node of level over the results of low() and then high(), each a
// reference without a count or null on failure: null when either fails,
// the first result given back then.
template <class Low, class High>
node_* cdd_bdd_of(int level, Low low, High high)
{
    node_* l = low();
    if (!l)
        return nullptr;
    cdd_ref(l);
    node_* h = high();
    if (!h) {
        cdd_rec_deref(l);
        return nullptr;
    }
    node_* res = cdd_make_bdd_node(level, l, h);
    cdd_deref_plain(l);
    return res;
}

// The intervals of a reference at clock level m, its complement applied; a
// reference on a deeper level is one interval, itself up to infinity.
class cdd_intervals_of
{
public:
    cdd_intervals_of(node_* r, uint32_t m) : ref_(r), index_(0)
    {
        if (cdd_level(r) == m) {
            elems_ = cdd_elems(r);
            count_ = cdd_intervals(r);
            mask_ = cdd_mask(r);
        } else {
            elems_ = nullptr;
            count_ = 1;
            mask_ = 0;
        }
    }
    node_* child() const { return elems_ ? cdd_xor(elems_[index_].child, mask_) : ref_; }
    int32_t bound() const { return elems_ ? elems_[index_].bnd : CDD_INFINITY; }
    uint32_t index() const { return index_; }
    uint32_t count() const { return count_; }
    void advance() { ++index_; }
    // Bound of the interval before the current one; minus infinity first.
    int32_t lower() const { return index_ == 0 ? CDD_MINUS_INFINITY : elems_[index_ - 1].bnd; }

private:
    node_* ref_;
    elem_* elems_;
    uint32_t count_;
    uintptr_t mask_;
    uint32_t index_;
};

// The pair list of a node under construction on the reference stack. Each
// child added counts once while the list lives; equal neighbours merge.
class cdd_pairlist
{
public:
    cdd_pairlist() : start_(cdd_refstacktop) { }
    ~cdd_pairlist() { cdd_refstacktop = start_; }
    cdd_pairlist(const cdd_pairlist&) = delete;
    cdd_pairlist& operator=(const cdd_pairlist&) = delete;

    size_t size() const { return cdd_refstacktop - start_; }
    node_* last() const { return cdd_refstack[cdd_refstacktop - 1].child; }

    // Extends the last interval when its child is r, else adds (r, up).
    void add(node_* r, int32_t up)
    {
        if (size() > 0 && last() == r) {
            cdd_refstack[cdd_refstacktop - 1].bnd = up;
            return;
        }
        cdd_push(r, up);
        cdd_ref(r);
    }

    // The node of the list at the level, the complement of its first child
    // moved to the reference; null (children released) on error.
    node_* make(int level)
    {
        size_t k = size();
        uintptr_t c = cdd_mask(cdd_refstack[start_].child);
        for (size_t i = start_; i < start_ + k; ++i)
            cdd_refstack[i].child = cdd_xor(cdd_refstack[i].child, c);
        node_* n = cdd_make_cdd_node(level, &cdd_refstack[start_], static_cast<int>(k));
        if (!n) {
            release();
            return nullptr;
        }
        for (size_t i = start_; i < start_ + k; ++i)
            cdd_deref_plain(cdd_refstack[i].child);
        cdd_refstacktop = start_;
        return cdd_xor(n, c);
    }

    // Ends the last interval at infinity.
    void close() { cdd_refstack[cdd_refstacktop - 1].bnd = CDD_INFINITY; }

    // True when the list holds exactly the intervals of r (its complement
    // applied).
    bool same_as(node_* r) const
    {
        size_t k = size();
        if (k != cdd_intervals(r))
            return false;
        elem_* e = cdd_elems(r);
        uintptr_t c = cdd_mask(r);
        for (size_t m = 0; m < k; ++m) {
            const elem_& p = cdd_refstack[start_ + m];
            if (p.child != cdd_xor(e[m].child, c) || p.bnd != e[m].bnd)
                return false;
        }
        return true;
    }

    // Lowers the counts the list took, as when a node now holds them.
    void discard()
    {
        for (size_t i = start_; i < cdd_refstacktop; ++i)
            cdd_deref_plain(cdd_refstack[i].child);
        cdd_refstacktop = start_;
    }

    // Gives back the counts of the children and empties the list.
    void release()
    {
        size_t end = cdd_refstacktop;
        for (size_t i = start_; i < end; ++i) {
            node_* child = cdd_refstack[i].child;
            cdd_rec_deref(child);
        }
        cdd_refstacktop = start_;
    }

private:
    size_t start_;
};

// Holds one count on a temporary result while it is needed.
class cdd_hold
{
public:
    explicit cdd_hold(node_* r) : ref_(r)
    {
        if (ref_)
            cdd_ref(ref_);
    }
    ~cdd_hold() { drop(); }
    cdd_hold(const cdd_hold&) = delete;
    cdd_hold& operator=(const cdd_hold&) = delete;

    node_* get() const { return ref_; }
    // Holds r instead (taken before the old one goes).
    void reset(node_* r)
    {
        if (r)
            cdd_ref(r);
        drop();
        ref_ = r;
    }
    void drop()
    {
        if (ref_)
            cdd_rec_deref(ref_);
        ref_ = nullptr;
    }

    // Returns res after dropping the temporaries, which may be part of it:
    // res is held while they go, then handed back without a count.
    template <typename... Holds>
    static node_* result(node_* res, Holds&... holds)
    {
        cdd_ref(res);
        (holds.drop(), ...);
        cdd_deref_plain(res);
        return res;
    }

private:
    node_* ref_;
};
