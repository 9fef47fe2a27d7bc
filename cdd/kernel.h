#pragma once

// The node kernel of the clock difference diagram package: one global,
// single-threaded package state holding the nodes, their unique tables,
// their reference counts and the table of levels.
//
// A diagram is named by a node reference, a `node_*` whose bit 0 is the
// complement mark: the reference with bit 0 set denotes the negation of the
// diagram of the node. Every operation returns a reference that carries no
// count of its own; the caller takes one (a `cdd` handle, or cdd_ref) before
// the next operation may collect nodes.

#include <cstddef>
#include <cstdint>
#include <ctime>

// Node header. A CDD node of k intervals is followed by k pairs (`elem_`):
// child m covers the values above the bound of pair m - 1 up to its own
// bound; the last bound is dbm infinity. A BDD node is followed by its low
// and high child. Nodes lie in 64 KiB chunks; their manager is found from the
// address with the low 16 bits cleared.
struct node_
{
    node_* next;   // next node of the unique-table chain
    uint32_t info; // bits 0-19 level, bits 20-29 reference count, bit 30 visit
                   // mark, bit 31 dead mark
};

// One interval of a CDD node: its child reference and its raw upper bound.
// The operations also build the pair lists of new nodes, and the kernel its
// work lists, from these on the reference stack.
struct elem_
{
    node_* child;
    int32_t bnd;
};

struct bddNode_
{
    node_ hdr;
    node_* low; // never complemented
    node_* high;
};

// Level types.
enum { TYPE_CDD = 0, TYPE_BDD = 1 };

// One record per level: the clock pair (clock1 > clock2) of a clock level
// and its difference index clock1 * (clock1 - 1) / 2 + clock2.
struct LevelInfo
{
    int32_t type;
    int32_t clock1;
    int32_t clock2;
    int32_t diff;
};

// Collection report handed to the post-collection hook.
struct cdd_gbcstat
{
    int nodes;     // nodes in the manager's chunks
    int freenodes; // free nodes after the collection
    long time;     // clock ticks of this collection
    long sumtime;  // clock ticks of all collections
    int num;       // number of collections
};

// Rehash report handed to the post-rehash hook.
struct cdd_rehashstat
{
    int level;
    int buckets;
    int keys;
    int capacity;
    int num;      // number of rehashes
    long time;    // clock ticks of this rehash
    long sumtime; // clock ticks of all rehashes
};

typedef void (*cdd_prehandler)();
typedef void (*cdd_gbchandler)(const cdd_gbcstat*);
typedef void (*cdd_rehashhandler)(const cdd_rehashstat*);
typedef void (*cdd_errorhandler)(int code);

// Unique table of one level in one node manager. Chains end at the
// manager's sentinel and are sorted in descending order.
struct subtable_
{
    uint32_t level;
    uint32_t dead;     // dead nodes of this level
    uint32_t keys;     // nodes in the table
    uint32_t capacity; // rehash when keys exceed it
    uint32_t shift;    // bucket = hash >> shift
    uint32_t buckets;
    node_** table;
};

struct chunk_;

// The nodes of one size.
struct nodemanager_
{
    uint32_t nodesize; // bytes
    uint32_t freecnt;
    uint32_t chunkcnt;
    uint32_t nodecnt; // nodes in all chunks
    uint32_t deadcnt; // count 0, still in a unique table
    uint32_t livecnt;
    uint32_t gbccnt;
    clock_t gbcclock;
    node_* freelist; // linked through node_::next
    chunk_* chunks;
    node_* sentinel; // all zero, ends every chain
    uint32_t (*hash)(const node_*);
    subtable_** tables; // one per level, created on first need
};

// ---- Package state -------------------------------------------------------

extern node_ cdd_terminal; // level 0xfffff, saturated count

// The empty diagram and its negation.
#define cddfalse (&cdd_terminal)
#define cddtrue (cdd_neg(&cdd_terminal))

extern int cdd_running;
extern int cdd_errorcond;
extern int cdd_maxcddsize;
extern int cdd_maxcddused;
extern int cdd_levelcnt;
extern int cdd_clocknum;
extern LevelInfo* cdd_levelinfo;
extern int32_t* cdd_diff2level;
extern nodemanager_** cddmanager; // entries 0 to cdd_maxcddsize, k >= 2 used
extern nodemanager_* bddmanager;
extern int cdd_chunkcnt;
extern int cdd_gbccnt;
extern clock_t cdd_gbcclock;
extern int cdd_rehashcnt;
extern clock_t cdd_rehashclock;

// The reference stack: pair lists of nodes under construction and the work
// stack of releases and revivals. Whoever pushes restores the top before
// returning. It grows when full, so code that pushes across calls that may
// push keeps indices into it, never pointers.
extern elem_* cdd_refstack;
extern size_t cdd_refstacksize;
extern size_t cdd_refstacktop;

// ---- Node references -----------------------------------------------------

constexpr uint32_t CDD_LEVEL_MASK = 0xfffff;
constexpr uint32_t CDD_TERMINAL_LEVEL = 0xfffff;
constexpr uint32_t CDD_MAXREF = 1023;
constexpr uint32_t CDD_MARK = 0x40000000;
// Set while a node is dead: its count fell to 0 and its children were
// released. A count-0 node without it is a fresh result nobody took yet.
constexpr uint32_t CDD_DEAD = 0x80000000;

// dbm infinity and the minus infinity of interval bounds.
constexpr int32_t CDD_INFINITY = 0x7ffffffe;
constexpr int32_t CDD_MINUS_INFINITY = -0x7ffffffe; // 0x80000002

inline node_* cdd_neg(node_* r)
{
    return reinterpret_cast<node_*>(reinterpret_cast<uintptr_t>(r) ^ 1u);
}
inline node_* cdd_rglr(node_* r)
{
    return reinterpret_cast<node_*>(reinterpret_cast<uintptr_t>(r) & ~uintptr_t(1));
}
inline uintptr_t cdd_mask(node_* r)
{
    return reinterpret_cast<uintptr_t>(r) & 1u;
}
// r with its complement bit flipped when mask is 1.
inline node_* cdd_xor(node_* r, uintptr_t mask)
{
    return reinterpret_cast<node_*>(reinterpret_cast<uintptr_t>(r) ^ mask);
}
inline bool cdd_isterminal(node_* r)
{
    return cdd_rglr(r) == &cdd_terminal;
}

// Level and count of the node a reference names.
inline uint32_t cdd_level(node_* r)
{
    return cdd_rglr(r)->info & CDD_LEVEL_MASK;
}
inline uint32_t cdd_refcount(node_* r)
{
    return (cdd_rglr(r)->info >> 20) & CDD_MAXREF;
}

// Raises the count of the node r names, unless saturated.
inline void cdd_ref(node_* r)
{
    node_* n = cdd_rglr(r);
    if (((n->info >> 20) & CDD_MAXREF) != CDD_MAXREF)
        n->info += 1u << 20;
}

// Lowers a count that was raised in the same operation, without releasing
// anything: the node goes back to the state it had before the raise. Needs
// a count above 0.
inline void cdd_deref_plain(node_* r)
{
    node_* n = cdd_rglr(r);
    uint32_t c = (n->info >> 20) & CDD_MAXREF;
    if (c != CDD_MAXREF && c != 0)
        n->info -= 1u << 20;
}

struct chunk_
{
    chunk_* next;
    nodemanager_* manager;
};

constexpr size_t CDD_CHUNKSIZE = 65536;

// The most intervals a CDD node can have: the largest node that fits in a
// chunk after its header. cdd_init takes no larger limit.
constexpr int CDD_MAXINTERVALS =
    static_cast<int>((CDD_CHUNKSIZE - sizeof(chunk_) - sizeof(node_)) / sizeof(elem_));

inline nodemanager_* cdd_manager_of(const node_* n)
{
    return reinterpret_cast<chunk_*>(reinterpret_cast<uintptr_t>(n) & ~uintptr_t(CDD_CHUNKSIZE - 1))
        ->manager;
}

// Number of intervals of a CDD node (not the terminal).
inline uint32_t cdd_intervals(node_* r)
{
    return (cdd_manager_of(cdd_rglr(r))->nodesize - sizeof(node_)) / sizeof(elem_);
}

inline elem_* cdd_elems(node_* r)
{
    return reinterpret_cast<elem_*>(reinterpret_cast<char*>(cdd_rglr(r)) + sizeof(node_));
}
inline bddNode_* cdd_bdd(node_* r)
{
    return reinterpret_cast<bddNode_*>(cdd_rglr(r));
}

// Negation of a raw bound as an interval bound: 1 - r, infinity and minus
// infinity swapped.
inline int32_t cdd_negate_bound(int32_t r)
{
    if (r >= CDD_INFINITY)
        return CDD_MINUS_INFINITY;
    if (r <= CDD_MINUS_INFINITY)
        return CDD_INFINITY;
    return 1 - r;
}

// ---- Package -------------------------------------------------------------
// "Printed" and "reports" below: handed to cdd_error, that is to its hook.

// Starts the package with CDD nodes of at most maxcddsize intervals (>= 2;
// a larger value than CDD_MAXINTERVALS counts as CDD_MAXINTERVALS),
// operation caches of cachesize entries and a reference stack of
// refstacksize pairs (it grows on demand). 0 on success; -5 (printed) when
// already running; the caches' error, or -1 (printed), when memory is short.
int cdd_init(int maxcddsize, int cachesize, int refstacksize);

// Stops the package and frees everything; nothing when not running. Every
// node and handle becomes invalid (handles destroyed while the package is
// stopped release nothing).
void cdd_done();

// Adds n clocks: for each new clock i and each j < i the level of (i, j).
void cdd_add_clocks(int n);

// Appends n boolean levels and returns the first; -1 (printed) without memory.
int cdd_add_bddvar(int n);

LevelInfo* cdd_get_levelinfo(int level);
int cdd_get_level_count();

// Hooks; null for none. The pre-rehash hook is stored and never called.
void cdd_pregbc_hook(cdd_prehandler handler);
void cdd_postgbc_hook(cdd_gbchandler handler);
void cdd_prerehash_hook(cdd_prehandler handler);
void cdd_postrehash_hook(cdd_rehashhandler handler);

// Reports the code to the error hook and returns it.
int cdd_error(int code);

// The hook every error code goes to; null for none. It is a setting of
// the process, kept by cdd_init and cdd_done; at start-up it is
// cdd_default_errorhandler.
void cdd_error_hook(cdd_errorhandler handler);
// Writes "CDD Error: %d\n" with the code to standard error.
void cdd_default_errorhandler(int code);

const char* cdd_versionstr();
int cdd_versionnum();

// The default post hooks: one report line on standard error.
void cdd_default_gbhandler(const cdd_gbcstat* stat);
void cdd_default_rehashhandler(const cdd_rehashstat* stat);

// ---- Nodes ---------------------------------------------------------------

// Pushes one pair on the reference stack (growing it when full).
void cdd_push(node_* child, int32_t bnd);

// The unique CDD node of the level with the k pairs at `pairs` (usually on
// the reference stack): bounds strictly increasing, the last infinity,
// neighbouring children different, the first child not complemented, every
// child on a deeper level. k = 1 gives the child itself. k above
// cdd_maxcddsize reports error -21, sets cdd_errorcond and gives null.
node_* cdd_make_cdd_node(int level, elem_* pairs, int k);

// The unique BDD node (level, low, high), the complement of low moved to
// the result; low itself when low equals high.
node_* cdd_make_bdd_node(int level, node_* low, node_* high);

// Gives back one reference: a count that reaches 0 makes the node dead and
// releases its children in turn. A count already 0 reports error -4 and
// stops. Saturated counts never change. Null is ignored.
void cdd_rec_deref(node_* r);

// Revives a dead node: it and its dead descendants count as live again and
// hold their children; the node itself keeps count 0. Nothing for a node
// that is not dead.
void cdd_reclaim(node_* r);

inline bool cdd_isdead(node_* r)
{
    return (cdd_rglr(r)->info & CDD_DEAD) != 0;
}

// Flushes the caches and collects every manager with at most 5 % free and
// more than 20 % dead nodes.
void cdd_gbc();

// Collects one manager: its dead nodes go to its free list.
void cdd_gbc_nodemanager(nodemanager_* manager);

// Saves and restores the reference stack top around a top-level operation,
// also when it is left by an exception.
struct cdd_stackguard
{
    size_t top;
    cdd_stackguard() : top(cdd_refstacktop) { }
    ~cdd_stackguard() { cdd_refstacktop = top; }
    cdd_stackguard(const cdd_stackguard&) = delete;
    cdd_stackguard& operator=(const cdd_stackguard&) = delete;
};
