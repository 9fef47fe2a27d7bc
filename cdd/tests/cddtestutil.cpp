/*
 * Answers questions about diagrams by brute force, so that tests have a result that does not come
 * from the set operations they check. evalDiagram follows one point down to a terminal, pathRec
 * lists the bounds along each path, and consistent closes such a list to see whether it has a
 * solution. Bounds are read the same way throughout: the constant is raw >> 1, and an odd raw is
 * non-strict.
 */
#include "cddtestutil.h"

#include "cdd/cache.h"

#include <gtest/gtest.h>

ScopedPackage::ScopedPackage(int clocks, int maxcddsize, int cachesize, int refstacksize)
{
    EXPECT_EQ(cdd_init(maxcddsize, cachesize, refstacksize), 0);
    cdd_postgbc_hook(nullptr);
    cdd_postrehash_hook(nullptr);
    cdd_add_clocks(clocks);
}

ScopedPackage::~ScopedPackage()
{
    cdd_done();
}

bool withinBound(int64_t diff, int32_t raw, int scale)
{
    if (raw >= CDD_INFINITY)
        return true;
    if (raw <= CDD_MINUS_INFINITY)
        return false;
    // The shift rounds down, so -5 gives -3 (odd, non-strict) and -4 gives -2 (strict). Points are
    // multiplied by scale, hence the constant too.
    int64_t limit = static_cast<int64_t>(raw >> 1) * scale;
    return (raw & 1) ? diff <= limit : diff < limit;
}

bool evalDiagram(node_* r, const std::vector<int>& point, int scale)
{
    while (!cdd_isterminal(r)) {
        const LevelInfo& info = cdd_levelinfo[cdd_level(r)];
        uintptr_t c = cdd_mask(r);
        elem_* e = cdd_elems(r);
        int64_t d = static_cast<int64_t>(point[info.clock1]) - point[info.clock2];
        uint32_t k = cdd_intervals(r), m = 0;
        // Bounds increase along the node, so the first one that holds names the interval. The last
        // interval is taken untested.
        while (m + 1 < k && !withinBound(d, e[m].bnd, scale))
            ++m;
        // The complement mark of a handle applies to everything below it, so it is passed on to
        // the child.
        r = cdd_xor(e[m].child, c);
    }
    return r == cddtrue;
}

void forEachPoint(unsigned dim, int lo, int hi,
                  const std::function<void(const std::vector<int>&)>& f)
{
    std::vector<int> p(dim, lo);
    p[0] = 0;
    if (dim == 1) {
        f(p);
        return;
    }
    while (true) {
        f(p);
        unsigned k = 1;
        // Counts like an odometer with p[1] fastest; a carry past the last clock ends the walk.
        // Needs lo <= hi.
        while (k < dim && p[k] == hi) {
            p[k] = lo;
            ++k;
        }
        if (k == dim)
            return;
        ++p[k];
    }
}

namespace {

void pathRec(node_* r, std::vector<PathBound>& bounds,
             const std::function<void(const std::vector<PathBound>&, bool)>& f)
{
    if (cdd_isterminal(r)) {
        f(bounds, r == cddtrue);
        return;
    }
    const LevelInfo& info = cdd_levelinfo[cdd_level(r)];
    uintptr_t c = cdd_mask(r);
    elem_* e = cdd_elems(r);
    uint32_t k = cdd_intervals(r);
    for (uint32_t m = 0; m < k; ++m) {
        size_t size = bounds.size();
        // Interval m starts where m - 1 ends: after x1 <= 2 (raw 5) the next one has x1 > 2,
        // stored as x0 - x1 < -2 (raw -4).
        if (m > 0)
            bounds.push_back({info.clock2, info.clock1, cdd_negate_bound(e[m - 1].bnd)});
        if (e[m].bnd < CDD_INFINITY)
            bounds.push_back({info.clock1, info.clock2, e[m].bnd});
        pathRec(cdd_xor(e[m].child, c), bounds, f);
        bounds.resize(size);
    }
}

} // namespace

void forEachPath(node_* r, const std::function<void(const std::vector<PathBound>&, bool)>& f)
{
    std::vector<PathBound> bounds;
    pathRec(r, bounds, f);
}

bool consistent(const std::vector<PathBound>& bounds, int clocks)
{
    // Floyd-Warshall over (constant, strict) pairs, no non-negativity.
    const int64_t INF = INT64_MAX / 4;
    size_t n = static_cast<size_t>(clocks);
    std::vector<int64_t> c(n * n, INF), s(n * n, 0);
    for (size_t i = 0; i < n; ++i)
        c[i * n + i] = 0;
    auto better = [](int64_t c1, int64_t s1, int64_t c2, int64_t s2) {
        return c1 < c2 || (c1 == c2 && s1 > s2);
    };
    for (const PathBound& b : bounds) {
        size_t cell = static_cast<size_t>(b.i) * n + b.j;
        int64_t bc = b.raw >> 1, bs = (b.raw & 1) ? 0 : 1;
        if (better(bc, bs, c[cell], s[cell])) {
            c[cell] = bc;
            s[cell] = bs;
        }
    }
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                if (c[i * n + k] >= INF || c[k * n + j] >= INF)
                    continue;
                int64_t nc = c[i * n + k] + c[k * n + j];
                int64_t ns = (s[i * n + k] || s[k * n + j]) ? 1 : 0;
                if (better(nc, ns, c[i * n + j], s[i * n + j])) {
                    c[i * n + j] = nc;
                    s[i * n + j] = ns;
                }
            }
    // A cycle that sums below 0, or to 0 with a strict bound in it, is a contradiction: x1 <= 2
    // with x1 > 2 gives 2 - 2 = 0, strict.
    for (size_t i = 0; i < n; ++i)
        if (c[i * n + i] < 0 || (c[i * n + i] == 0 && s[i * n + i]))
            return false;
    return true;
}
