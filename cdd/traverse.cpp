/*
 * Walks diagrams by recursion, with the mark bit in each node as the only record of where a
 * marking walk has been. The marking functions share mark_walk and differ in the visitor they
 * pass; cdd_unmark then follows the marks down from the same root. cdd_check uses no marks, so it
 * may enter a shared node more than once.
 */
#include "cdd/traverse.h"

#include <cstdio>

namespace {

bool is_bdd(node_* n)
{
    return cdd_levelinfo[cdd_level(n)].type == TYPE_BDD;
}

bool marked(node_* n)
{
    return (cdd_rglr(n)->info & CDD_MARK) != 0;
}

// Marks n and its unmarked descendants; visit(n) is called for each newly
// marked node.
template <typename Visit>
void mark_walk(node_* r, Visit& visit)
{
    node_* n = cdd_rglr(r);
    if (n == &cdd_terminal || marked(n))
        return;
    // Set before the children are entered, so a node with several parents is visited and counted
    // once.
    n->info |= CDD_MARK;
    visit(n);
    if (is_bdd(n)) {
        mark_walk(cdd_bdd(n)->low, visit);
        mark_walk(cdd_bdd(n)->high, visit);
    } else {
        uint32_t k = cdd_intervals(n);
        elem_* e = cdd_elems(n);
        for (uint32_t m = 0; m < k; ++m)
            mark_walk(e[m].child, visit);
    }
}

bool check_walk(node_* r)
{
    node_* n = cdd_rglr(r);
    if (n == &cdd_terminal)
        return true;
    if (is_bdd(n)) {
        node_* low = cdd_bdd(n)->low;
        node_* high = cdd_bdd(n)->high;
        // Both counts are read before either child is entered, so the walk never descends into a
        // child of count 0. The root's own count is not looked at.
        if (cdd_refcount(low) == 0 || cdd_refcount(high) == 0) {
            std::fputs("Invalid CDD\n", stderr);
            return false;
        }
        return check_walk(low) && check_walk(high);
    }
    uint32_t k = cdd_intervals(n);
    elem_* e = cdd_elems(n);
    for (uint32_t m = 0; m < k; ++m) {
        if (cdd_refcount(e[m].child) == 0) {
            std::fputs("Invalid CDD\n", stderr);
            return false;
        }
        if (!check_walk(e[m].child))
            return false;
    }
    return true;
}

} // namespace

void cdd_mark(node_* r)
{
    auto visit = [](node_*) {};
    mark_walk(r, visit);
}

void cdd_markcount(node_* r, int* count)
{
    auto visit = [count](node_*) { ++*count; };
    mark_walk(r, visit);
}

void cdd_markedgecount(node_* r, int* count)
{
    auto visit = [count](node_* n) {
        *count += is_bdd(n) ? 2 : static_cast<int>(cdd_intervals(n));
    };
    mark_walk(r, visit);
}

void cdd_unmark(node_* r)
{
    node_* n = cdd_rglr(r);
    // An unmarked node ends the descent: it was cleared through another parent or never reached.
    // This relies on the marks having been set from r downwards, with no marked node hidden below
    // an unmarked one.
    if (n == &cdd_terminal || !marked(n))
        return;
    n->info &= ~CDD_MARK;
    if (is_bdd(n)) {
        cdd_unmark(cdd_bdd(n)->low);
        cdd_unmark(cdd_bdd(n)->high);
    } else {
        uint32_t k = cdd_intervals(n);
        elem_* e = cdd_elems(n);
        for (uint32_t m = 0; m < k; ++m)
            cdd_unmark(e[m].child);
    }
}

int cdd_check(node_* r)
{
    return check_walk(r) ? 1 : 0;
}
