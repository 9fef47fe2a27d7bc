/*
 * Allocates, empties, sweeps and frees the four operation caches. The cdd_operator functions apply
 * one such step to all four tables, while the CddCache and CddRelaxCache functions each work on a
 * single table. The operations index the tables directly, so cdd_operator_init must succeed before
 * the first of them runs, and cdd_operator_flush must run while nodes of count 0 can still be
 * read.
 */
#include "cdd/cache.h"

#include <cstdlib>
#include <cstring>

CddCacheTable applycache = {nullptr, 0};
CddCacheTable quantcache = {nullptr, 0};
CddCacheTable replacecache = {nullptr, 0};
CddRelaxCacheTable relaxcache = {nullptr, 0};
uint32_t opid = 0;
uint32_t applyop = 0;

int CddCache_init(CddCacheTable* cache, int n)
{
    // At least one entry: the index functions take a hash modulo size, and 0 would divide by zero.
    // With n = 0 every key lands in entry 0.
    size_t size = n > 0 ? static_cast<size_t>(n) : 1;
    // Zeroed memory gives null operands, which is the empty state.
    cache->table = static_cast<CddCache*>(std::calloc(size, sizeof(CddCache)));
    if (!cache->table) {
        cache->size = 0;
        return cdd_error(-1);
    }
    cache->size = static_cast<uint32_t>(size);
    return 0;
}

void CddCache_done(CddCacheTable* cache)
{
    std::free(cache->table);
    cache->table = nullptr;
    cache->size = 0;
}

void CddCache_reset(CddCacheTable* cache)
{
    for (uint32_t i = 0; i < cache->size; ++i)
        cache->table[i] = CddCache{nullptr, nullptr, nullptr, 0};
}

void CddCache_flush(CddCacheTable* cache)
{
    for (uint32_t i = cache->size; i-- > 0;) {
        CddCache& e = cache->table[i];
        // An emptied entry keeps its old res, which may name a node freed since, so a must be
        // tested before res is looked at.
        if (!e.a)
            continue;
        if (cdd_refcount(e.a) == 0 || cdd_refcount(e.res) == 0 || (e.b && cdd_refcount(e.b) == 0)) {
            e.a = nullptr;
            e.b = nullptr;
        }
    }
}

int CddRelaxCache_init(CddRelaxCacheTable* cache, int n)
{
    size_t size = n > 0 ? static_cast<size_t>(n) : 1;
    cache->table = static_cast<CddRelaxCache*>(std::calloc(size, sizeof(CddRelaxCache)));
    if (!cache->table) {
        cache->size = 0;
        return cdd_error(-1);
    }
    cache->size = static_cast<uint32_t>(size);
    return 0;
}

void CddRelaxCache_done(CddRelaxCacheTable* cache)
{
    std::free(cache->table);
    cache->table = nullptr;
    cache->size = 0;
}

void CddRelaxCache_reset(CddRelaxCacheTable* cache)
{
    for (uint32_t i = 0; i < cache->size; ++i)
        cache->table[i] = CddRelaxCache{nullptr, nullptr, 0, 0, 0, 0, 0};
}

int cdd_operator_init(int size)
{
    if (CddCache_init(&applycache, size) == 0 && CddCache_init(&quantcache, size) == 0 &&
        CddCache_init(&replacecache, size) == 0 && CddRelaxCache_init(&relaxcache, size) == 0)
        return 0;
    // Tables the chain did not reach are still null with size 0, and freeing null does nothing.
    cdd_operator_done();
    return cdd_error(-1);
}

void cdd_operator_done()
{
    CddCache_done(&applycache);
    CddCache_done(&quantcache);
    CddCache_done(&replacecache);
    CddRelaxCache_done(&relaxcache);
}

void cdd_operator_reset()
{
    CddCache_reset(&applycache);
    CddCache_reset(&quantcache);
    CddCache_reset(&replacecache);
    CddRelaxCache_reset(&relaxcache);
}

void cdd_operator_flush()
{
    CddCache_flush(&applycache);
    CddCache_flush(&quantcache);
    CddCache_flush(&replacecache);
    CddRelaxCache_reset(&relaxcache);
}
