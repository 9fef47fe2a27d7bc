#include "cdd/kernel.h"

#include "cdd/cache.h"
#include "hash/compute.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

node_ cdd_terminal = {nullptr, CDD_TERMINAL_LEVEL | (CDD_MAXREF << 20)};

int cdd_running = 0;
int cdd_errorcond = 0;
int cdd_maxcddsize = 0;
int cdd_maxcddused = 0;
int cdd_levelcnt = 0;
int cdd_clocknum = 0;
LevelInfo* cdd_levelinfo = nullptr;
int32_t* cdd_diff2level = nullptr;
nodemanager_** cddmanager = nullptr;
nodemanager_* bddmanager = nullptr;
int cdd_chunkcnt = 0;
int cdd_gbccnt = 0;
clock_t cdd_gbcclock = 0;
int cdd_rehashcnt = 0;
clock_t cdd_rehashclock = 0;

elem_* cdd_refstack = nullptr;
size_t cdd_refstacksize = 0;
size_t cdd_refstacktop = 0;

namespace {

cdd_prehandler pregbc_handler = nullptr;
cdd_gbchandler postgbc_handler = nullptr;
cdd_prehandler prerehash_handler = nullptr;
cdd_rehashhandler postrehash_handler = nullptr;

// Scratch words for hashing the pairs of one node (2 per pair).
uint32_t* hashwords = nullptr;

constexpr uint32_t TABLE_START_CAPACITY = 1024;
constexpr uint32_t TABLE_START_SHIFT = 24;
constexpr uint32_t TABLE_START_BUCKETS = 256;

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

uint32_t bdd_hash_value(node_* low, node_* high)
{
    return (cdd_word(low) * 0xc00005u + cdd_word(high)) * 4256249u;
}

uint32_t bdd_hash_func(const node_* n)
{
    const bddNode_* b = reinterpret_cast<const bddNode_*>(n);
    return bdd_hash_value(b->low, b->high);
}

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

nodemanager_* new_manager(uint32_t nodesize, uint32_t (*hash)(const node_*))
{
    nodemanager_* m = static_cast<nodemanager_*>(std::calloc(1, sizeof(nodemanager_)));
    if (!m)
        return nullptr;
    m->nodesize = nodesize;
    m->hash = hash;
    m->sentinel = static_cast<node_*>(std::calloc(1, nodesize));
    m->tables = cdd_levelcnt > 0
        ? static_cast<subtable_**>(std::calloc(static_cast<size_t>(cdd_levelcnt), sizeof(subtable_*)))
        : nullptr;
    if (!m->sentinel || (cdd_levelcnt > 0 && !m->tables)) {
        std::free(m->sentinel);
        std::free(m->tables);
        std::free(m);
        return nullptr;
    }
    return m;
}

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

nodemanager_* get_cddmanager(int k)
{
    if (!cddmanager[k]) {
        nodemanager_* m = new_manager(static_cast<uint32_t>(sizeof(node_) + k * sizeof(elem_)), cdd_hash_func);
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
        node->next = i + 1 < n ? reinterpret_cast<node_*>(first + static_cast<size_t>(i + 1) * m->nodesize)
                               : m->freelist;
    }
    m->freelist = reinterpret_cast<node_*>(first);
    m->chunkcnt++;
    m->nodecnt += n;
    m->freecnt += n;
    cdd_chunkcnt++;
}

bool dead_share_high(const nodemanager_* m)
{
    return static_cast<uint64_t>(m->deadcnt) * 5 > m->nodecnt;
}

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
        cdd_rehashstat stat = {static_cast<int>(t->level), static_cast<int>(t->buckets), static_cast<int>(t->keys),
                               static_cast<int>(t->capacity), cdd_rehashcnt, static_cast<long>(ticks),
                               static_cast<long>(cdd_rehashclock)};
        postrehash_handler(&stat);
    }
}

void insert_key(nodemanager_* m, subtable_* t)
{
    t->keys++;
    if (t->keys > t->capacity)
        cdd_rehash(m, t);
}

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

void release_all()
{
    cdd_operator_done();
    if (cddmanager) {
        for (int k = 0; k <= cdd_maxcddsize; ++k)
            free_manager(cddmanager[k]);
        std::free(cddmanager);
    }
    free_manager(bddmanager);
    std::free(cdd_refstack);
    std::free(cdd_levelinfo);
    std::free(cdd_diff2level);
    std::free(hashwords);
    cddmanager = nullptr;
    bddmanager = nullptr;
    cdd_refstack = nullptr;
    cdd_levelinfo = nullptr;
    cdd_diff2level = nullptr;
    hashwords = nullptr;
    cdd_refstacksize = 0;
    cdd_refstacktop = 0;
    cdd_levelcnt = 0;
    cdd_clocknum = 0;
}

// Grows the per-level table arrays of every manager to newcnt levels.
bool grow_level_tables(int newcnt)
{
    auto grow = [newcnt](nodemanager_* m) {
        if (!m)
            return true;
        subtable_** t = static_cast<subtable_**>(std::realloc(m->tables, static_cast<size_t>(newcnt) * sizeof(subtable_*)));
        if (!t)
            return false;
        for (int l = cdd_levelcnt; l < newcnt; ++l)
            t[l] = nullptr;
        m->tables = t;
        return true;
    };
    if (!grow(bddmanager))
        return false;
    for (int k = 0; k <= cdd_maxcddsize; ++k)
        if (!grow(cddmanager[k]))
            return false;
    return true;
}

bool grow_levelinfo(int newcnt)
{
    LevelInfo* info = static_cast<LevelInfo*>(std::realloc(cdd_levelinfo, static_cast<size_t>(newcnt) * sizeof(LevelInfo)));
    if (!info)
        return false;
    cdd_levelinfo = info;
    return true;
}

} // namespace

int cdd_error(int code)
{
    std::fprintf(stderr, "CDD Error: %d\n", code);
    return code;
}

const char* cdd_versionstr()
{
    static char buffer[100];
    std::snprintf(buffer, sizeof buffer, "KL CDD package release %d.%d", 0, 2);
    return buffer;
}

int cdd_versionnum()
{
    return 2;
}

void cdd_default_gbhandler(const cdd_gbcstat* stat)
{
    std::fprintf(stderr, "Garbage collection #%d: %d nodes / %d free", stat->num, stat->nodes, stat->freenodes);
    std::fprintf(stderr, " / %.1fs / %.1fs total\n", static_cast<double>(stat->time) / 1000000.0,
                 static_cast<double>(stat->sumtime) / 1000000.0);
}

void cdd_default_rehashhandler(const cdd_rehashstat* stat)
{
    std::fprintf(stderr, "Rehash #%d: level %d / %d buckets / %d keys / %d max / %.1fs / %.1fs total\n", stat->num,
                 stat->level, stat->buckets, stat->keys, stat->capacity, static_cast<double>(stat->time) / 1000000.0,
                 static_cast<double>(stat->sumtime) / 1000000.0);
}

int cdd_init(int maxcddsize, int cachesize, int refstacksize)
{
    if (cdd_running)
        return cdd_error(-5);
    cdd_maxcddsize = maxcddsize;
    cdd_maxcddused = 0;
    cdd_errorcond = 0;
    cdd_levelcnt = 0;
    cdd_clocknum = 0;
    cdd_chunkcnt = 0;
    cdd_gbccnt = 0;
    cdd_gbcclock = 0;
    cdd_rehashcnt = 0;
    cdd_rehashclock = 0;
    pregbc_handler = nullptr;
    prerehash_handler = nullptr;
    postgbc_handler = cdd_default_gbhandler;
    postrehash_handler = cdd_default_rehashhandler;
    cdd_terminal.next = nullptr;
    cdd_terminal.info = CDD_TERMINAL_LEVEL | (CDD_MAXREF << 20);
    opid = 0;
    applyop = 0;

    int err = cdd_operator_init(cachesize);
    if (err != 0)
        return err;
    size_t stacksize = refstacksize > 0 ? static_cast<size_t>(refstacksize) : 1;
    cdd_refstack = static_cast<elem_*>(std::malloc(stacksize * sizeof(elem_)));
    cdd_refstacksize = stacksize;
    cdd_refstacktop = 0;
    size_t words = 2 * static_cast<size_t>(maxcddsize > 1 ? maxcddsize : 1);
    hashwords = static_cast<uint32_t*>(std::malloc(words * sizeof(uint32_t)));
    cddmanager = static_cast<nodemanager_**>(
        std::calloc(static_cast<size_t>(maxcddsize > 0 ? maxcddsize : 0) + 1, sizeof(nodemanager_*)));
    bddmanager = new_manager(sizeof(bddNode_), bdd_hash_func);
    if (!cdd_refstack || !hashwords || !cddmanager || !bddmanager) {
        release_all();
        return cdd_error(-1);
    }
    cdd_running = 1;
    return 0;
}

void cdd_done()
{
    if (!cdd_running)
        return;
    release_all();
    cdd_running = 0;
}

void cdd_add_clocks(int n)
{
    if (n <= 0)
        return;
    int clocks = cdd_clocknum + n;
    int64_t pairs = static_cast<int64_t>(clocks) * (clocks - 1) / 2;
    int64_t added = pairs - static_cast<int64_t>(cdd_clocknum) * (cdd_clocknum - 1) / 2;
    if (cdd_levelcnt + added >= static_cast<int64_t>(CDD_TERMINAL_LEVEL)) {
        cdd_error(-1); // levels must stay below the terminal's
        return;
    }
    int newcnt = cdd_levelcnt + static_cast<int>(added);
    int32_t* diff = static_cast<int32_t*>(std::realloc(cdd_diff2level, static_cast<size_t>(pairs > 0 ? pairs : 1) * sizeof(int32_t)));
    if (!diff) {
        cdd_error(-1);
        return;
    }
    cdd_diff2level = diff;
    if (!grow_levelinfo(newcnt) || !grow_level_tables(newcnt)) {
        cdd_error(-1);
        return;
    }
    int level = cdd_levelcnt;
    for (int i = cdd_clocknum; i < clocks; ++i) {
        for (int j = 0; j < i; ++j) {
            int d = i * (i - 1) / 2 + j;
            cdd_levelinfo[level] = {TYPE_CDD, i, j, d};
            cdd_diff2level[d] = level;
            ++level;
        }
    }
    cdd_levelcnt = newcnt;
    cdd_clocknum = clocks;
}

int cdd_add_bddvar(int n)
{
    if (n <= 0)
        return cdd_levelcnt;
    if (static_cast<int64_t>(cdd_levelcnt) + n >= static_cast<int64_t>(CDD_TERMINAL_LEVEL))
        return cdd_error(-1);
    int newcnt = cdd_levelcnt + n;
    if (!grow_levelinfo(newcnt) || !grow_level_tables(newcnt))
        return cdd_error(-1);
    int first = cdd_levelcnt;
    for (int l = first; l < newcnt; ++l)
        cdd_levelinfo[l] = {TYPE_BDD, 0, 0, 0};
    cdd_levelcnt = newcnt;
    return first;
}

LevelInfo* cdd_get_levelinfo(int level)
{
    return &cdd_levelinfo[level];
}

int cdd_get_level_count()
{
    return cdd_levelcnt;
}

void cdd_pregbc_hook(cdd_prehandler handler)
{
    pregbc_handler = handler;
}

void cdd_postgbc_hook(cdd_gbchandler handler)
{
    postgbc_handler = handler;
}

void cdd_prerehash_hook(cdd_prehandler handler)
{
    prerehash_handler = handler;
}

void cdd_postrehash_hook(cdd_rehashhandler handler)
{
    postrehash_handler = handler;
}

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
    if (k == 1)
        return pairs[0].child;
    if (k > cdd_maxcddsize) {
        cdd_error(-21);
        cdd_errorcond = -21;
        return nullptr;
    }
    nodemanager_* m = get_cddmanager(k);
    subtable_* t = m->tables[level] ? m->tables[level] : new_subtable(m, static_cast<uint32_t>(level));
    uint32_t h = pairs_hash(pairs, static_cast<uint32_t>(k));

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
    for (int i = 0; i < k; ++i)
        cdd_ref(pairs[i].child);
    uint32_t collections = m->gbccnt;
    node_* n = cdd_alloc_node(m);
    if (m->gbccnt != collections)
        p = find(cmp);
    n->next = *p;
    *p = n;
    n->info = (n->info & CDD_MARK) | static_cast<uint32_t>(level);
    std::memcpy(cdd_elems(n), pairs, static_cast<size_t>(k) * sizeof(elem_));
    insert_key(m, t);
    return n;
}

node_* cdd_make_bdd_node(int level, node_* low, node_* high)
{
    if (low == high)
        return low;
    uintptr_t b = cdd_mask(low);
    low = cdd_xor(low, b);
    high = cdd_xor(high, b);
    nodemanager_* m = bddmanager;
    subtable_* t = m->tables[level] ? m->tables[level] : new_subtable(m, static_cast<uint32_t>(level));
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

namespace {

bool is_bdd_level(uint32_t level)
{
    return cdd_levelinfo[level].type == TYPE_BDD;
}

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
        if (c == CDD_MAXREF)
            continue;
        n->info -= 1u << 20;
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
    if (freed > dead)
        m->livecnt -= freed - dead;
    m->freecnt += freed;
    clock_t ticks = std::clock() - start;
    m->gbccnt++;
    m->gbcclock += ticks;
    cdd_gbccnt++;
    cdd_gbcclock += ticks;
    if (postgbc_handler) {
        cdd_gbcstat stat = {static_cast<int>(m->nodecnt), static_cast<int>(m->freecnt), static_cast<long>(ticks),
                            static_cast<long>(cdd_gbcclock), cdd_gbccnt};
        postgbc_handler(&stat);
    }
}

void cdd_gbc()
{
    if (!cdd_running)
        return;
    cdd_operator_flush();
    auto wanted = [](const nodemanager_* m) {
        return m && static_cast<uint64_t>(m->freecnt) * 20 <= m->nodecnt && dead_share_high(m);
    };
    if (wanted(bddmanager))
        cdd_gbc_nodemanager(bddmanager);
    for (int k = 2; k <= cdd_maxcddused; ++k)
        if (wanted(cddmanager[k]))
            cdd_gbc_nodemanager(cddmanager[k]);
}
