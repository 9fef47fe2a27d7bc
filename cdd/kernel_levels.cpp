// Levels: the clock differences and boolean variables the diagrams branch on.
#include "cdd/kernel.h"

#include <cassert>
#include <cstdlib>

#include "cdd/kernel_internal.h"

using namespace cdd_kernel;

namespace {

// Grows the per-level table arrays of every manager to newcnt levels.
bool grow_level_tables(int newcnt)
{
    // A manager that does not exist yet is skipped, since new_manager sizes its array from
    // cdd_levelcnt. Each grown array is stored back at once, so a failure part way leaves some
    // arrays longer than needed but all of them valid.
    auto grow = [newcnt](nodemanager_* m) {
        if (!m)
            return true;
        subtable_** t = static_cast<subtable_**>(
            std::realloc(m->tables, static_cast<size_t>(newcnt) * sizeof(subtable_*)));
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
    LevelInfo* info = static_cast<LevelInfo*>(
        std::realloc(cdd_levelinfo, static_cast<size_t>(newcnt) * sizeof(LevelInfo)));
    if (!info)
        return false;
    cdd_levelinfo = info;
    return true;
}

} // namespace

void cdd_add_clocks(int n)
{
    if (n <= 0)
        return;
    int clocks = cdd_clocknum + n;
    // From 2 clocks to 4 this gives 6 - 1 = 5 new levels. The products are 64-bit so that they do
    // not wrap before the limit check.
    int64_t pairs = static_cast<int64_t>(clocks) * (clocks - 1) / 2;
    int64_t added = pairs - static_cast<int64_t>(cdd_clocknum) * (cdd_clocknum - 1) / 2;
    if (cdd_levelcnt + added >= static_cast<int64_t>(CDD_TERMINAL_LEVEL)) {
        cdd_error(-1); // levels must stay below the terminal's
        return;
    }
    int newcnt = cdd_levelcnt + static_cast<int>(added);
    int32_t* diff = static_cast<int32_t*>(
        std::realloc(cdd_diff2level, static_cast<size_t>(pairs > 0 ? pairs : 1) * sizeof(int32_t)));
    if (!diff) {
        cdd_error(-1);
        return;
    }
    cdd_diff2level = diff;
    // grow_level_tables clears entries from the old cdd_levelcnt upwards, so the counts are raised
    // only at the end. A failure before that leaves the old levels in force.
    if (!grow_levelinfo(newcnt) || !grow_level_tables(newcnt)) {
        cdd_error(-1);
        return;
    }
    int level = cdd_levelcnt;
    for (int i = cdd_clocknum; i < clocks; ++i) {
        for (int j = 0; j < i; ++j) {
            // Pairs with j < i are numbered row by row: (3, 1) gets 3 + 1 = 4. Boolean levels may
            // lie between clock levels, so d and level can differ.
            int d = i * (i - 1) / 2 + j;
            cdd_levelinfo[level] = {TYPE_CDD, i, j, d};
            cdd_diff2level[d] = level;
            ++level;
        }
    }
    cdd_levelcnt = newcnt;
    cdd_clocknum = clocks;
}

// Returns the first of n consecutive levels: with 5 levels and n = 3 it adds 5, 6 and 7 and
// returns 5. For n <= 0 nothing is added.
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

// The pointer is good only until levels are added, as realloc may move the array.
LevelInfo* cdd_get_levelinfo(int level)
{
    assert(level >= 0 && level < cdd_levelcnt);
    return &cdd_levelinfo[level];
}

int cdd_get_level_count()
{
    return cdd_levelcnt;
}
