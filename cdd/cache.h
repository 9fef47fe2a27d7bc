#pragma once

// The four direct-mapped operation caches of the CDD package. Entries hold
// no reference counts: a hit whose result has count 0 revives it, and the
// caches are flushed before every collection so that no entry names a
// freed node.

#include "cdd/kernel.h"

#include <cstdint>

// Entry of the apply, quantification and renaming caches; empty when a is
// null. The quantification and renaming caches keep the node in a, null in
// b and the operation id in op.
struct CddCache
{
    node_* res;
    node_* a;
    node_* b;
    uint32_t op;
};

// Entry of the relax cache; empty when node is null.
struct CddRelaxCache
{
    node_* res;
    node_* node;
    int32_t low;
    int32_t up;
    int32_t clock1;
    int32_t clock2;
    uint32_t op;
};

struct CddCacheTable
{
    CddCache* table;
    uint32_t size;
};

struct CddRelaxCacheTable
{
    CddRelaxCache* table;
    uint32_t size;
};

extern CddCacheTable applycache;
extern CddCacheTable quantcache;
extern CddCacheTable replacecache;
extern CddRelaxCacheTable relaxcache;

// Raised before each quantification and renaming, so that entries of
// earlier calls no longer match.
extern uint32_t opid;
// The operation of the apply in progress.
extern uint32_t applyop;

// Creates the four caches with size entries each; cdd_error(-1) when one
// of them cannot be had (the others are freed), else 0.
int cdd_operator_init(int size);
void cdd_operator_done();
// Empties every entry of all four caches.
void cdd_operator_reset();
// Before a collection: drops the entries that name a node of count 0 and
// empties the relax cache.
void cdd_operator_flush();

// n entries, all empty; cdd_error(-1) without memory, else 0.
int CddCache_init(CddCacheTable* cache, int n);
void CddCache_done(CddCacheTable* cache);
void CddCache_reset(CddCacheTable* cache);
// Empties, from the last entry to the first, every entry whose operand a,
// result or (non-null) operand b names a node of count 0.
void CddCache_flush(CddCacheTable* cache);

int CddRelaxCache_init(CddRelaxCacheTable* cache, int n);
void CddRelaxCache_done(CddRelaxCacheTable* cache);
void CddRelaxCache_reset(CddRelaxCacheTable* cache);

// A node reference folded into the 32-bit word the index functions take.
inline uint32_t cdd_word(const node_* r)
{
    uint64_t v = reinterpret_cast<uintptr_t>(r);
    return static_cast<uint32_t>(v ^ (v >> 32));
}

// Index of the apply cache entry for (a, b, op).
inline uint32_t cdd_applyindex(node_* a, node_* b, uint32_t op)
{
    return ((op + cdd_word(a)) * 0xc00005u + cdd_word(b)) * 4256249u % applycache.size;
}

// Index of a node in the quantification or renaming cache.
inline uint32_t cdd_nodeindex(node_* r, uint32_t size)
{
    return cdd_word(r) % size;
}

// Cantor pairing in 32-bit arithmetic.
inline uint32_t cdd_pair(uint32_t x, uint32_t y)
{
    uint32_t s = x + y;
    return s * (s + 1) / 2 + x;
}

inline uint32_t cdd_relaxindex(node_* r, int32_t low, int32_t up, int32_t clock1, int32_t clock2)
{
    return cdd_pair(cdd_pair(cdd_word(r),
                             cdd_pair(static_cast<uint32_t>(low), static_cast<uint32_t>(clock1))),
                    cdd_pair(static_cast<uint32_t>(clock2), static_cast<uint32_t>(up))) %
        relaxcache.size;
}
