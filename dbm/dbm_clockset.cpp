// Moving a zone between two sets of clocks.
#include "dbm/dbm.h"

#include <cstddef>

#include "base/scratcharray.h"
#include "dbm/contracts.h"

// Moves a zone to a new clock set in two passes. dbm_shrinkExpand first has dbm_computeTables walk
// both bit sets, numbering the clocks of each in bit order and noting for each destination clock
// its source index, or -1 if it is new. dbm_updateDBM then builds the destination matrix through
// that table, copying cells of kept clocks and deriving those of new ones.
uint32_t dbm_computeTables(const uint32_t* srcBits, const uint32_t* dstBits, uint32_t nWords,
                           uint32_t* clockTable, int32_t* indexTable)
{
    assert(nWords >= 1);
    uint32_t s = 0;
    uint32_t d = 0;
    for (uint32_t w = 0; w < nWords; ++w) {
        const uint32_t src = srcBits[w];
        const uint32_t dst = dstBits[w];
        for (uint32_t b = 0; b < 32; ++b) {
            const uint32_t bit = 1u << b;
            if (dst & bit) {
                clockTable[w * 32 + b] = d;
                // Source clocks 0, 1, 3 and destination clocks 0, 2, 3 give indexTable {0, -1, 2};
                // clockTable entries of clocks outside the destination stay unwritten.
                indexTable[d] = (src & bit) ? static_cast<int32_t>(s) : -1;
                ++d;
            }
            if (src & bit)
                ++s;
        }
    }
    return d;
}

// Needs separate matrices, since src is still read while dst fills. indexTable[0] is not
// consulted: index 0 is the reference in both.
void dbm_updateDBM(int32_t* dst, const int32_t* src, uint32_t dstDim, uint32_t srcDim,
                   const int32_t* indexTable)
{
    assert(dstDim >= 2);
    // Row 0: the lower bounds of mapped clocks; new clocks start at >= 0.
    dst[0] = dbm_LE_ZERO;
    for (uint32_t j = 1; j < dstDim; ++j)
        dst[j] = indexTable[j] >= 0 ? src[indexTable[j]] : dbm_LE_ZERO;
    for (uint32_t i = 1; i < dstDim; ++i) {
        int32_t* row = dst + i * dstDim;
        const int32_t si = indexTable[i];
        if (si < 0) {
            for (uint32_t j = 0; j < dstDim; ++j)
                row[j] = dbm_INFINITY;
        } else {
            const int32_t* srcRow = src + static_cast<uint32_t>(si) * srcDim;
            row[0] = srcRow[0];
            // A new clock j is at least 0, so xi - xj is bounded by xi's own upper bound.
            for (uint32_t j = 1; j < dstDim; ++j)
                row[j] = indexTable[j] >= 0 ? srcRow[indexTable[j]] : srcRow[0];
        }
        // Restores the diagonal that the infinity fill overwrote.
        row[i] = dbm_LE_ZERO;
    }
}

uint32_t dbm_shrinkExpand(const int32_t* src, int32_t* dst, uint32_t srcDim,
                          const uint32_t* srcBits, const uint32_t* dstBits, uint32_t nWords,
                          uint32_t* clockTable)
{
    // The index table lives on the stack for any realistic clock count.
    base::ScratchArray<int32_t, 32 * 8> indexEntries(32 * static_cast<size_t>(nWords));
    int32_t* indexTable = indexEntries.data();
    const uint32_t dstDim = dbm_computeTables(srcBits, dstBits, nWords, clockTable, indexTable);
    // Written even when no destination clock exists, so dst needs room for one cell.
    dst[0] = dbm_LE_ZERO;
    if (dstDim >= 2)
        dbm_updateDBM(dst, src, dstDim, srcDim, indexTable);
    return dstDim;
}
