// Equality of a closed zone with an encoded one, on the encoded words.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

#include "base/bitstring.h"

using namespace mingraph;

namespace {

// A copy leaves out the diagonal, so its bounds come in dim - 1 runs of dim cells, each starting
// just after a diagonal cell. With dim 3, bounds 0-2 are matched with cells 1-3 and bounds 3-5
// with cells 5-7; cells 0, 4 and 8 are not compared. For dim 1 no run exists and the result is
// true.
template <bool sixteen>
bool equalsCopy(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const uint32_t* bounds = encoded + 1;
    for (uint32_t t = 0; t + 1 < dim; ++t) {
        const int32_t* cells = dbm + t * (dim + 1) + 1;
        // Differences are gathered over a whole run, with no exit inside it, so that the inner
        // loop can vectorise; the early exit comes between runs.
        int differ = 0;
        for (uint32_t c = 0; c < dim; ++c)
            differ |= cells[c] != copyBound<sixteen>(bounds, t * dim + c);
        if (differ)
            return false;
    }
    return true;
}

// Compares with the zone's own cleaned minimal set.
bool equalsMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix, uint32_t count,
                   const uint32_t* encoded)
{
    const MinimalView view(encoded);
    // Equal counts are also what lets the walk below check one direction only: distinct stored
    // cells that all lie in a set of the same size make up that whole set.
    if (view.count != count)
        return false;
    // With no stored bounds the walk would accept anything, so the full matrix is compared with
    // the init zone instead.
    if (view.count == 0)
        return dbm_isEqualToInit(dbm, dim);
    // Whole words are compared, including the bits past dim * dim in the last one (23 of them for
    // dim 3), so both sides must hold the same value there.
    if (!view.couples) {
        const size_t words = bitMatrixWords(dim);
        for (size_t w = 0; w < words; ++w) {
            if (view.index[w] != bitMatrix[w])
                return false;
        }
    }
    return view.forEach([&](uint32_t i, uint32_t j, int32_t raw) {
        // For couples this bit test is the only check of the positions: a bound that equals the
        // zone's cell still fails when the cell is not in the minimal set.
        return base_readOneBit(bitMatrix, size_t(i) * dim + j) && dbm[i * dim + j] == raw;
    });
}

bool equalsMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    BitMatrixBuffer bitMatrix(dim);
    uint32_t count = dbm_analyzeForMinDBM(dbm, dim, bitMatrix.data());
    // Encoded sets are stored cleaned, so without this step a remaining (0, <=) lower bound would
    // make the counts differ for equal zones.
    count = cleanBitMatrix(dbm, dim, bitMatrix.data(), count);
    return equalsMinimal(dbm, dim, bitMatrix.data(), count, encoded);
}

// The cleaned count is written back with the cleaned matrix, so the caller's pair stays consistent
// for a further comparison.
bool equalsAnalyzed(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix, uint32_t* count,
                    const uint32_t* encoded)
{
    *count = cleanBitMatrix(dbm, dim, bitMatrix, *count);
    return equalsMinimal(dbm, dim, bitMatrix, *count, encoded);
}

// Indexed by header bits 16-18, so the order is fixed: 1 for 16-bit bounds, 2 for couples, 4 for
// minimal. A minimal form with 16-bit couples is 4 + 2 + 1 = 7, the last entry; 2 and 3 are
// couples without minimal.
const EqualForm isEqualTo[8] = {
    mingraph_isEqualToCopy32,
    mingraph_isEqualToCopy16,
    mingraph_isEqualError,
    mingraph_isEqualError,
    mingraph_isEqualToMinBitMatrix32,
    mingraph_isEqualToMinBitMatrix16,
    mingraph_isEqualToMinCouplesij32,
    mingraph_isEqualToMinCouplesij16,
};

const AnalyzedEqualForm isAnalyzedEqualTo[8] = {
    mingraph_isAnalyzedDBMEqualToCopy32,
    mingraph_isAnalyzedDBMEqualToCopy16,
    mingraph_isAnalyzedDBMEqualError,
    mingraph_isAnalyzedDBMEqualError,
    mingraph_isAnalyzedDBMEqualToMinBitMatrix32,
    mingraph_isAnalyzedDBMEqualToMinBitMatrix16,
    mingraph_isAnalyzedDBMEqualToMinCouplesij32,
    mingraph_isAnalyzedDBMEqualToMinCouplesij16,
};

} // namespace

bool mingraph_isEqualToCopy32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    return equalsCopy<false>(dbm, dim, encoded);
}

bool mingraph_isEqualToCopy16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    return equalsCopy<true>(dbm, dim, encoded);
}

bool mingraph_isEqualToMinBitMatrix32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    // MinimalView takes bound size and index kind from the header, so all four minimal forms share
    // this call.
    return equalsMinimal(dbm, dim, encoded);
}

bool mingraph_isEqualToMinBitMatrix16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    return equalsMinimal(dbm, dim, encoded);
}

bool mingraph_isEqualToMinCouplesij32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    return equalsMinimal(dbm, dim, encoded);
}

bool mingraph_isEqualToMinCouplesij16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    return equalsMinimal(dbm, dim, encoded);
}

bool mingraph_isEqualError(const int32_t*, uint32_t, const uint32_t*)
{
    fatalInvalid("to compare with");
}

// The copy forms ignore the set and its count, which therefore stay uncleaned for the caller.
bool mingraph_isAnalyzedDBMEqualToCopy32(const int32_t* dbm, uint32_t dim, uint32_t*, uint32_t*,
                                         const uint32_t* encoded)
{
    return equalsCopy<false>(dbm, dim, encoded);
}

bool mingraph_isAnalyzedDBMEqualToCopy16(const int32_t* dbm, uint32_t dim, uint32_t*, uint32_t*,
                                         const uint32_t* encoded)
{
    return equalsCopy<true>(dbm, dim, encoded);
}

bool mingraph_isAnalyzedDBMEqualToMinBitMatrix32(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded)
{
    return equalsAnalyzed(dbm, dim, bitMatrix, count, encoded);
}

bool mingraph_isAnalyzedDBMEqualToMinBitMatrix16(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded)
{
    return equalsAnalyzed(dbm, dim, bitMatrix, count, encoded);
}

bool mingraph_isAnalyzedDBMEqualToMinCouplesij32(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded)
{
    return equalsAnalyzed(dbm, dim, bitMatrix, count, encoded);
}

bool mingraph_isAnalyzedDBMEqualToMinCouplesij16(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded)
{
    return equalsAnalyzed(dbm, dim, bitMatrix, count, encoded);
}

bool mingraph_isAnalyzedDBMEqualError(const int32_t*, uint32_t, uint32_t*, uint32_t*,
                                      const uint32_t*)
{
    fatalInvalid("to compare with");
}

bool dbm_isEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    // Header 1 is dimension 1 with no flags and no bounds. Its form code 0 would lead to the copy
    // comparison, which never looks at the single cell.
    if (header == 1)
        return dim == 1 && dbm[0] == dbm_LE_ZERO;
    // The per-form functions use dim for both sides, so a mismatch must end here.
    if (dimOf(header) != dim)
        return false;
    return isEqualTo[codeOf(header)](dbm, dim, encoded);
}

bool dbm_isAnalyzedDBMEqualToMinDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                                    uint32_t* nbConstraints, const int32_t* minDBM)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    // This return and the next leave the set and count as they came, not cleaned.
    if (header == 1)
        return dim == 1 && dbm[0] == dbm_LE_ZERO;
    if (dimOf(header) != dim)
        return false;
    return isAnalyzedEqualTo[codeOf(header)](dbm, dim, bitMatrix, nbConstraints, encoded);
}
