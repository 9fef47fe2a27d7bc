#include "dbm/mingraph_equalClosed.h"

#include "base/bitstring.h"
#include "base/scratcharray.h"
#include "dbm/contracts.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

#include <cassert>
#include <cstddef>

namespace {

// Enough for the bit matrix of 255 clocks, the most a state has.
constexpr size_t LOCAL_BIT_MATRIX_WORDS = 2048;

bool hasFixedDifference(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = i + 1; j < dim; ++j)
            if ((dbm[i * dim + j] >> 1) + (dbm[j * dim + i] >> 1) == 0)
                return true;
    return false;
}

bool followsFromTwoOthers(const int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    const int32_t ij = dbm[i * dim + j];
    const int32_t* rowI = dbm + size_t(i) * dim;
    for (uint32_t k = 0; k < dim; ++k) {
        if (k == i || k == j)
            continue;
        const int32_t ik = rowI[k];
        const int32_t kj = dbm[k * dim + j];
        if (ik < dbm_INFINITY && kj < dbm_INFINITY && dbm_addFiniteFinite(ik, kj) <= ij)
            return true;
    }
    return false;
}

} // namespace

ClosedEquality dbm_isClosedEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM)
{
    using namespace mingraph;
    assert(dim >= 2 && dbm_contract::closedDiagonal(dbm, dim));
    const uint32_t header = uint32_t(minDBM[0]);
    if (dimOf(header) != dim)
        return ClosedEquality::DIFFERENT;
    if (!(header & MINIMAL))
        return dbm_isEqualToMinDBM(dbm, dim, minDBM) ? ClosedEquality::EQUAL
                                                     : ClosedEquality::DIFFERENT;
    // The reader starts from x >= 0: a zone that allows a negative clock is
    // none of its zones.
    for (uint32_t i = 1; i < dim; ++i)
        if (dbm[i] > dbm_LE_ZERO)
            return ClosedEquality::DIFFERENT;

    const size_t words = bitMatrixWords(dim);
    base::ScratchArray<uint32_t, LOCAL_BIT_MATRIX_WORDS> storedCells(words);
    uint32_t* stored = storedCells.data();
    for (size_t w = 0; w < words; ++w)
        stored[w] = 0;
    // Each stored bound in the zone: the zone lies in the stored one.
    const MinimalView view(reinterpret_cast<const uint32_t*>(minDBM));
    const bool bounds = view.forEach([&](uint32_t i, uint32_t j, int32_t raw) {
        if (i >= dim || j >= dim || dbm[i * dim + j] != raw)
            return false;
        base_setOneBit(stored, size_t(i) * dim + j);
        return true;
    });
    if (!bounds)
        return ClosedEquality::DIFFERENT;
    // Without fixed differences the zone is the closure of its cells that
    // follow from no two others; when each of them is stored (or a lower
    // bound (0, <=)), the stored zone lies in this one as well. One pass
    // over the cells in order looks for both: a fixed difference has two
    // finite cells, and most cells are infinite or stored.
    const size_t cells = size_t(dim) * dim;
    bool fixed = false;
    uint32_t i = 0, j = 0;
    for (size_t k = 0; k < cells; ++k, ++j) {
        if (j == dim) {
            j = 0;
            ++i;
        }
        const int32_t ij = dbm[k];
        if (ij >= dbm_INFINITY || i == j)
            continue;
        if (j > i && (ij >> 1) + (dbm[j * dim + i] >> 1) == 0)
            fixed = true;
        if (base_readOneBit(stored, k) || (i == 0 && ij == dbm_LE_ZERO))
            continue;
        if (!followsFromTwoOthers(dbm, dim, i, j))
            return hasFixedDifference(dbm, dim) ? ClosedEquality::UNDECIDED
                                                : ClosedEquality::DIFFERENT;
    }
    if (fixed)
        return ClosedEquality::UNDECIDED;
    return ClosedEquality::EQUAL;
}
