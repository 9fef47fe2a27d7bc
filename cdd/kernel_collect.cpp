// Collection: dead marks by reference counts, revival and sweeping the
// unique tables.
#include "cdd/kernel.h"

#include <ctime>

#include "cdd/cache.h"
#include "cdd/kernel_internal.h"

using namespace cdd_kernel;

namespace {

bool is_bdd_level(uint32_t level)
{
    return cdd_levelinfo[level].type == TYPE_BDD;
}

// Hands f the child references as stored, complement mark included, so callers strip it where they
// need the node. Not for the terminal, whose level has no entry in cdd_levelinfo.
template <typename F>
void for_each_child(node_* n, F f)
{
    if (is_bdd_level(cdd_level(n))) {
        bddNode_* b = cdd_bdd(n);
        f(b->low);
        f(b->high);
    } else {
        uint32_t k = cdd_intervals(n);
        elem_* e = cdd_elems(n);
        for (uint32_t m = 0; m < k; ++m)
            f(e[m].child);
    }
}

} // namespace

// Works through an explicit list on the reference stack instead of recursing, so deep diagrams do
// not use up the call stack. Entries below base belong to the callers.
void cdd_rec_deref(node_* r)
{
    if (!r)
        return;
    size_t base = cdd_refstacktop;
    cdd_push(cdd_rglr(r), 0);
    while (cdd_refstacktop > base) {
        node_* n = cdd_refstack[--cdd_refstacktop].child;
        uint32_t c = cdd_refcount(n);
        if (c == 0) {
            cdd_error(-4);
            break;
        }
        // The terminal always ends here, before its manager would be looked up.
        if (c == CDD_MAXREF)
            continue;
        n->info -= 1u << 20;
        // The last count is gone: the node moves from live to dead and each child loses one count.
        // A child at 2 drops to 1 and lives on; one at 1 dies in its turn. The dead node stays in
        // its unique table with its contents, which is what lets cdd_reclaim bring it back.
        if (c == 1) {
            n->info |= CDD_DEAD;
            nodemanager_* m = cdd_manager_of(n);
            m->livecnt--;
            m->deadcnt++;
            m->tables[cdd_level(n)]->dead++;
            for_each_child(n, [](node_* child) { cdd_push(cdd_rglr(child), 0); });
        }
    }
    cdd_refstacktop = base;
}

void cdd_reclaim(node_* r)
{
    if (!cdd_isdead(r))
        return;
    size_t base = cdd_refstacktop;
    // The dead mark goes when a node is pushed, so that a child named twice
    // is revived once.
    cdd_rglr(r)->info &= ~CDD_DEAD;
    cdd_push(cdd_rglr(r), 0);
    while (cdd_refstacktop > base) {
        node_* n = cdd_refstack[--cdd_refstacktop].child;
        nodemanager_* m = cdd_manager_of(n);
        m->deadcnt--;
        m->livecnt++;
        m->tables[cdd_level(n)]->dead--;
        // Every child regains the count it lost when the node died, dead or not. If both children
        // are the same dead node, the first visit unmarks and pushes it at count 1, the second
        // only raises it to 2.
        for_each_child(n, [](node_* child) {
            if (cdd_isdead(child)) {
                cdd_rglr(child)->info &= ~CDD_DEAD;
                cdd_push(cdd_rglr(child), 0);
            }
            cdd_ref(child);
        });
    }
    cdd_refstacktop = base;
}

// Sweeps only the levels that have dead nodes. Freed nodes will be reused, so cached results
// naming them must be gone first; cdd_gbc flushes the caches for that reason. Dead nodes gave up
// their children when they died, so unlinking them is enough.
void cdd_gbc_nodemanager(nodemanager_* m)
{
    if (pregbc_handler)
        pregbc_handler();
    clock_t start = std::clock();
    uint32_t dead = 0;
    uint32_t freed = 0;
    for (int l = 0; l < cdd_levelcnt; ++l) {
        subtable_* t = m->tables[l];
        if (!t || t->dead == 0)
            continue;
        uint32_t removed = 0;
        for (uint32_t b = 0; b < t->buckets; ++b) {
            node_** p = &t->table[b];
            while (*p != m->sentinel) {
                node_* n = *p;
                // p addresses the link that leads to n. After a removal it stays put, since that
                // link already names the next node to test.
                if (cdd_refcount(n) == 0) {
                    *p = n->next;
                    n->next = m->freelist;
                    m->freelist = n;
                    ++removed;
                } else {
                    p = &n->next;
                }
            }
        }
        t->keys -= removed;
        dead += t->dead;
        freed += removed;
        t->dead = 0;
    }
    // A count-0 node that never died (a result nobody took) is freed too;
    // it was counted live.
    m->deadcnt -= dead;
    // With 3 dead and 5 freed nodes, deadcnt falls by 3, livecnt by 2 and freecnt grows by 5, so
    // the sum stays the same.
    if (freed > dead)
        m->livecnt -= freed - dead;
    m->freecnt += freed;
    clock_t ticks = std::clock() - start;
    m->gbccnt++;
    m->gbcclock += ticks;
    cdd_gbccnt++;
    cdd_gbcclock += ticks;
    if (postgbc_handler) {
        cdd_gbcstat stat = {static_cast<int>(m->nodecnt), static_cast<int>(m->freecnt),
                            static_cast<long>(ticks), static_cast<long>(cdd_gbcclock), cdd_gbccnt};
        postgbc_handler(&stat);
    }
}

void cdd_gbc()
{
    if (!cdd_running)
        return;
    cdd_operator_flush();
    auto wanted = [](const nodemanager_* m) {
        // Of 1000 nodes, 50 free ones still qualify (50 * 20 = 1000) and 51 do not. The product is
        // taken in 64 bits so that it cannot wrap.
        return m && static_cast<uint64_t>(m->freecnt) * 20 <= m->nodecnt && dead_share_high(m);
    };
    if (wanted(bddmanager))
        cdd_gbc_nodemanager(bddmanager);
    // Starts at 2 because a single interval yields its child instead of a node.
    for (int k = 2; k <= cdd_maxcddused; ++k)
        if (wanted(cddmanager[k]))
            cdd_gbc_nodemanager(cddmanager[k]);
}
