// Unique tables and nodes: hashing, managers, chunks, rehashing and the
// node constructors.
#include "cdd/kernel.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "cdd/cache.h"
#include "cdd/kernel_internal.h"
#include "hash/compute.h"

using namespace cdd_kernel;

namespace {

// The start values belong together: a 32-bit hash shifted right by 24 gives 0 to 255, one value
// per bucket, and 1024 keys make an average of four per bucket.
constexpr uint32_t TABLE_START_CAPACITY = 1024;
constexpr uint32_t TABLE_START_SHIFT = 24;
constexpr uint32_t TABLE_START_BUCKETS = 256;

// Must give the same value as pairs_hash for the same pairs: a lookup hashes the pairs, cdd_rehash
// the stored node. Both fill the shared hashwords buffer, which needs room for 2k words.
uint32_t cdd_hash_func(const node_* n)
{
    node_* r = const_cast<node_*>(n);
    uint32_t k = cdd_intervals(r);
    const elem_* e = cdd_elems(r);
    for (uint32_t m = 0; m < k; ++m) {
        hashwords[2 * m] = cdd_word(e[m].child);
        hashwords[2 * m + 1] = static_cast<uint32_t>(e[m].bnd);
    }
    return hash_computeU32(hashwords, 2 * k, k);
}

// Arithmetic wraps at 32 bits. Only low gets the first factor, so swapped children generally hash
// differently; the last factor carries differences up into the top bits, which choose the bucket.
uint32_t bdd_hash_value(node_* low, node_* high)
{
    return (cdd_word(low) * 0xc00005u + cdd_word(high)) * 4256249u;
}

} // namespace

namespace cdd_kernel {

uint32_t bdd_hash_func(const node_* n)
{
    const bddNode_* b = reinterpret_cast<const bddNode_*>(n);
    return bdd_hash_value(b->low, b->high);
}

nodemanager_* new_manager(uint32_t nodesize, uint32_t (*hash)(const node_*))
{
    nodemanager_* m = static_cast<nodemanager_*>(std::calloc(1, sizeof(nodemanager_)));
    if (!m)
        return nullptr;
    m->nodesize = nodesize;
    m->hash = hash;
    // A zeroed node ends each chain. Its null children compare below any real child, so a search
    // stops on it without a separate end test.
    m->sentinel = static_cast<node_*>(std::calloc(1, nodesize));
    m->tables = cdd_levelcnt > 0 ? static_cast<subtable_**>(std::calloc(
                                       static_cast<size_t>(cdd_levelcnt), sizeof(subtable_*)))
                                 : nullptr;
    if (!m->sentinel || (cdd_levelcnt > 0 && !m->tables)) {
        std::free(m->sentinel);
        std::free(m->tables);
        std::free(m);
        return nullptr;
    }
    return m;
}

// Runs over cdd_levelcnt entries, so the count must still match the table arrays when this is
// called. The nodes lie inside the chunks and go with them.
void free_manager(nodemanager_* m)
{
    if (!m)
        return;
    for (int l = 0; l < cdd_levelcnt; ++l) {
        if (m->tables && m->tables[l]) {
            std::free(m->tables[l]->table);
            std::free(m->tables[l]);
        }
    }
    std::free(m->tables);
    chunk_* c = m->chunks;
    while (c) {
        chunk_* next = c->next;
        std::free(c);
        c = next;
    }
    std::free(m->sentinel);
    std::free(m);
}

// True when more than a fifth of the nodes are dead: 201 of 1000 gives 1005 > 1000, while 200 does
// not pass. A manager without nodes gives false.
bool dead_share_high(const nodemanager_* m)
{
    return static_cast<uint64_t>(m->deadcnt) * 5 > m->nodecnt;
}

} // namespace cdd_kernel

namespace {

uint32_t pairs_hash(const elem_* pairs, uint32_t k)
{
    for (uint32_t m = 0; m < k; ++m) {
        hashwords[2 * m] = cdd_word(pairs[m].child);
        hashwords[2 * m + 1] = static_cast<uint32_t>(pairs[m].bnd);
    }
    return hash_computeU32(hashwords, 2 * k, k);
}

// Order of the chains: pair by pair, child as an unsigned word, then bound
// as an unsigned word. Negative when the pairs come before (are less than)
// the node.
int compare_pairs(const elem_* pairs, uint32_t k, node_* n)
{
    const elem_* e = cdd_elems(n);
    for (uint32_t m = 0; m < k; ++m) {
        uintptr_t a = reinterpret_cast<uintptr_t>(pairs[m].child);
        uintptr_t b = reinterpret_cast<uintptr_t>(e[m].child);
        if (a != b)
            return a < b ? -1 : 1;
        uint32_t x = static_cast<uint32_t>(pairs[m].bnd);
        uint32_t y = static_cast<uint32_t>(e[m].bnd);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int compare_bdd(node_* low, node_* high, node_* n)
{
    const bddNode_* b = reinterpret_cast<const bddNode_*>(n);
    uintptr_t l1 = reinterpret_cast<uintptr_t>(low), l2 = reinterpret_cast<uintptr_t>(b->low);
    if (l1 != l2)
        return l1 < l2 ? -1 : 1;
    uintptr_t h1 = reinterpret_cast<uintptr_t>(high), h2 = reinterpret_cast<uintptr_t>(b->high);
    if (h1 != h2)
        return h1 < h2 ? -1 : 1;
    return 0;
}

subtable_* new_subtable(nodemanager_* m, uint32_t level)
{
    subtable_* t = static_cast<subtable_*>(std::calloc(1, sizeof(subtable_)));
    if (!t)
        throw std::bad_alloc();
    t->table = static_cast<node_**>(std::malloc(TABLE_START_BUCKETS * sizeof(node_*)));
    if (!t->table) {
        std::free(t);
        throw std::bad_alloc();
    }
    for (uint32_t b = 0; b < TABLE_START_BUCKETS; ++b)
        t->table[b] = m->sentinel;
    t->level = level;
    t->capacity = TABLE_START_CAPACITY;
    t->shift = TABLE_START_SHIFT;
    t->buckets = TABLE_START_BUCKETS;
    m->tables[level] = t;
    return t;
}

// There is one manager per interval count, as the nodes of a manager share one size. k indexes the
// array, so the caller checks it against cdd_maxcddsize first.
nodemanager_* get_cddmanager(int k)
{
    if (!cddmanager[k]) {
        nodemanager_* m =
            new_manager(static_cast<uint32_t>(sizeof(node_) + k * sizeof(elem_)), cdd_hash_func);
        if (!m)
            throw std::bad_alloc();
        cddmanager[k] = m;
        if (k > cdd_maxcddused)
            cdd_maxcddused = k;
    }
    return cddmanager[k];
}

void add_chunk(nodemanager_* m)
{
    // The block is aligned to its own size, so clearing the low address bits of a node in it leads
    // to the chunk header and the manager stored there.
    void* mem = std::aligned_alloc(CDD_CHUNKSIZE, CDD_CHUNKSIZE);
    if (!mem) {
        cdd_error(-1);
        throw std::bad_alloc();
    }
    chunk_* c = static_cast<chunk_*>(mem);
    c->next = m->chunks;
    c->manager = m;
    m->chunks = c;
    uint32_t n = static_cast<uint32_t>((CDD_CHUNKSIZE - sizeof(chunk_)) / m->nodesize);
    char* first = static_cast<char*>(mem) + sizeof(chunk_);
    // Threaded in address order in front of the free list; the flags of
    // fresh memory are clear.
    for (uint32_t i = 0; i < n; ++i) {
        node_* node = reinterpret_cast<node_*>(first + static_cast<size_t>(i) * m->nodesize);
        node->info = 0;
        node->next = i + 1 < n
            ? reinterpret_cast<node_*>(first + static_cast<size_t>(i + 1) * m->nodesize)
            : m->freelist;
    }
    m->freelist = reinterpret_cast<node_*>(first);
    m->chunkcnt++;
    m->nodecnt += n;
    m->freecnt += n;
    cdd_chunkcnt++;
}

// Collects only when the free list is empty and enough nodes are dead, then adds a chunk if the
// list is still empty. A collection can make a chain position found earlier stale, which is why
// the constructors compare gbccnt around this call.
node_* cdd_alloc_node(nodemanager_* m)
{
    if (!m->freelist) {
        if (dead_share_high(m)) {
            cdd_operator_flush();
            cdd_gbc_nodemanager(m);
        }
        if (!m->freelist)
            add_chunk(m);
    }
    node_* n = m->freelist;
    m->freelist = n->next;
    m->freecnt--;
    m->livecnt++;
    return n;
}

// The bucket index is the top bits of the hash, so bucket i splits into 2i and 2i + 1 by one more
// bit: hash 0x01800000 lies in bucket 1 at shift 24 and in bucket 3 at shift 23.
void cdd_rehash(nodemanager_* m, subtable_* t)
{
    clock_t start = std::clock();
    uint32_t nb = t->buckets * 2;
    node_** table = static_cast<node_**>(std::malloc(nb * sizeof(node_*)));
    if (!table)
        return; // keep the longer chains
    uint32_t shift = t->shift - 1;
    for (uint32_t i = 0; i < t->buckets; ++i) {
        node_** lo = &table[2 * i];
        node_** hi = &table[2 * i + 1];
        for (node_* n = t->table[i]; n != m->sentinel;) {
            node_* next = n->next;
            if ((m->hash(n) >> shift) & 1u) {
                *hi = n;
                // Advancing the tail pointer appends nodes in their old order, so both halves stay
                // sorted without any comparison.
                hi = &n->next;
            } else {
                *lo = n;
                lo = &n->next;
            }
            n = next;
        }
        *lo = m->sentinel;
        *hi = m->sentinel;
    }
    std::free(t->table);
    t->table = table;
    t->buckets = nb;
    t->capacity *= 2;
    t->shift = shift;
    clock_t ticks = std::clock() - start;
    cdd_rehashcnt++;
    cdd_rehashclock += ticks;
    if (postrehash_handler) {
        cdd_rehashstat stat = {static_cast<int>(t->level),
                               static_cast<int>(t->buckets),
                               static_cast<int>(t->keys),
                               static_cast<int>(t->capacity),
                               cdd_rehashcnt,
                               static_cast<long>(ticks),
                               static_cast<long>(cdd_rehashclock)};
        postrehash_handler(&stat);
    }
}

// The 1025th key of a fresh table sets off the rehash. If that gets no memory, the capacity stays
// and the next insertion tries again.
void insert_key(nodemanager_* m, subtable_* t)
{
    t->keys++;
    if (t->keys > t->capacity)
        cdd_rehash(m, t);
}

// The stack may move, so a pointer into it does not survive a push. Callers keep an index and take
// the address after their last push, as cdd_pairlist::make does.
void refstack_grow()
{
    size_t size = cdd_refstacksize ? cdd_refstacksize * 2 : 1024;
    elem_* s = static_cast<elem_*>(std::realloc(cdd_refstack, size * sizeof(elem_)));
    if (!s) {
        cdd_error(-1);
        throw std::bad_alloc();
    }
    cdd_refstack = s;
    cdd_refstacksize = size;
}

// The shape the pairs of a new CDD node must have (see cdd_make_cdd_node).
[[maybe_unused]] bool wellFormedPairs(int level, const elem_* pairs, int k)
{
    // The intervals must cover the line up to infinity. A complement on the first child belongs on
    // the reference to the node instead, so that a diagram and its negation share one node.
    if (pairs[k - 1].bnd != CDD_INFINITY || cdd_mask(pairs[0].child) != 0)
        return false;
    for (int i = 0; i < k; ++i) {
        if (cdd_level(pairs[i].child) <= static_cast<uint32_t>(level))
            return false;
        // Bounds rise strictly and neighbours differ in their child; otherwise an interval would
        // be empty or could be merged, and one function would have several forms.
        if (i > 0 && (pairs[i - 1].bnd >= pairs[i].bnd || pairs[i - 1].child == pairs[i].child))
            return false;
    }
    return true;
}

[[maybe_unused]] bool isLevelOf(int level, int type)
{
    return cdd_running && level >= 0 && level < cdd_levelcnt && cdd_levelinfo[level].type == type;
}

} // namespace

// Takes no count on child. A caller that needs the child kept takes the count itself, as
// cdd_pairlist::add does.
void cdd_push(node_* child, int32_t bnd)
{
    if (cdd_refstacktop == cdd_refstacksize)
        refstack_grow();
    cdd_refstack[cdd_refstacktop].child = child;
    cdd_refstack[cdd_refstacktop].bnd = bnd;
    cdd_refstacktop++;
}

node_* cdd_make_cdd_node(int level, elem_* pairs, int k)
{
    assert(k >= 1);
    // A single interval covers the whole line, so there is nothing to branch on and the child
    // itself is the result.
    if (k == 1)
        return pairs[0].child;
    if (k > cdd_maxcddsize) {
        cdd_error(-21);
        // Null alone does not end the error: the condition stays set until cdd_finish clears it
        // for the next operation.
        cdd_errorcond = -21;
        return nullptr;
    }
    assert(isLevelOf(level, TYPE_CDD));
    assert(wellFormedPairs(level, pairs, k));
    nodemanager_* m = get_cddmanager(k);
    subtable_* t =
        m->tables[level] ? m->tables[level] : new_subtable(m, static_cast<uint32_t>(level));
    uint32_t h = pairs_hash(pairs, static_cast<uint32_t>(k));

    // Chains run from larger to smaller, so the walk continues while the new pairs are less and
    // stops at an equal node or at the place to insert. Returning the address of the link lets the
    // caller splice there directly.
    auto find = [&](int& cmp) {
        node_** p = &t->table[h >> t->shift];
        while ((cmp = compare_pairs(pairs, static_cast<uint32_t>(k), *p)) < 0)
            p = &(*p)->next;
        return p;
    };
    int cmp;
    node_** p = find(cmp);
    if (cmp == 0) {
        node_* n = *p;
        cdd_reclaim(n);
        return n;
    }
    // The new node owns one count on each child. They are taken before the allocation, because a
    // collection in it could otherwise free a child that nobody counts yet. A node found above
    // already has its counts.
    for (int i = 0; i < k; ++i)
        cdd_ref(pairs[i].child);
    uint32_t collections = m->gbccnt;
    node_* n = cdd_alloc_node(m);
    // The collection may have removed the node whose next field p points to, so the place is
    // searched again.
    if (m->gbccnt != collections)
        p = find(cmp);
    n->next = *p;
    *p = n;
    n->info = (n->info & CDD_MARK) | static_cast<uint32_t>(level);
    std::memcpy(cdd_elems(n), pairs, static_cast<size_t>(k) * sizeof(elem_));
    // Comes after the pairs are written, because a rehash reads them from the linked node to hash
    // it.
    insert_key(m, t);
    return n;
}

node_* cdd_make_bdd_node(int level, node_* low, node_* high)
{
    if (low == high)
        return low;
    assert(isLevelOf(level, TYPE_BDD));
    assert(cdd_level(low) > static_cast<uint32_t>(level) &&
           cdd_level(high) > static_cast<uint32_t>(level));
    // The complement of low moves to the returned reference, so low is stored plain. For example,
    // the node (cddtrue, cddfalse) comes back as the complement of (cddfalse, cddtrue).
    uintptr_t b = cdd_mask(low);
    low = cdd_xor(low, b);
    high = cdd_xor(high, b);
    nodemanager_* m = bddmanager;
    subtable_* t =
        m->tables[level] ? m->tables[level] : new_subtable(m, static_cast<uint32_t>(level));
    uint32_t h = bdd_hash_value(low, high);
    auto find = [&](int& cmp) {
        node_** p = &t->table[h >> t->shift];
        while ((cmp = compare_bdd(low, high, *p)) < 0)
            p = &(*p)->next;
        return p;
    };
    int cmp;
    node_** p = find(cmp);
    if (cmp == 0) {
        node_* n = *p;
        cdd_reclaim(n);
        return cdd_xor(n, b);
    }
    // Counted before the allocation for the same reason as in cdd_make_cdd_node, and on the plain
    // references that the node will store.
    cdd_ref(low);
    cdd_ref(high);
    uint32_t collections = m->gbccnt;
    node_* n = cdd_alloc_node(m);
    if (m->gbccnt != collections)
        p = find(cmp);
    n->next = *p;
    *p = n;
    n->info = (n->info & CDD_MARK) | static_cast<uint32_t>(level);
    bddNode_* bn = reinterpret_cast<bddNode_*>(n);
    bn->low = low;
    bn->high = high;
    insert_key(m, t);
    return cdd_xor(n, b);
}
