// Reading encoded zones back into closed matrices.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

using namespace mingraph;

namespace {

// Copies hold the off-diagonal cells of a closed zone: no closure needed.
template <bool sixteen>
void readCopy(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const uint32_t* bounds = encoded + 1;
    for (uint32_t t = 0; t + 1 < dim; ++t) {
        dbm[t * (dim + 1)] = dbm_LE_ZERO;
        int32_t* cells = dbm + t * (dim + 1) + 1;
        // Run t covers the dim cells between diagonal t and the next one, crossing a row end. With
        // dim 3, bounds 0 to 2 fill cells 1 to 3 and bounds 3 to 5 fill cells 5 to 7.
        for (uint32_t c = 0; c < dim; ++c)
            cells[c] = copyBound<sixteen>(bounds, t * dim + c);
    }
    // The runs stop just before the last diagonal cell, so it is set here; the test keeps dim - 1
    // from wrapping when dim is 0.
    if (dim > 0)
        dbm[(dim - 1) * (dim + 1)] = dbm_LE_ZERO;
}

void readMinimal(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    dbm_init(dbm, dim);
    const MinimalView view(encoded);
    if (view.count == 0)
        return;
    view.forEach([&](uint32_t i, uint32_t j, int32_t raw) {
        dbm[i * dim + j] = raw;
        return true;
    });
    // Only some bounds are stored, so the closure has to derive the other cells from them and the
    // initial matrix.
    dbm_close(dbm, dim);
}

} // namespace

namespace mingraph {

// Indexed by codeOf(header), so the order is fixed; codes 2 and 3 name no form and lead to the
// error reader.
const ReadForm readFromMinDBM[8] = {
    mingraph_readFromCopy32,
    mingraph_readFromCopy16,
    mingraph_readError,
    mingraph_readError,
    mingraph_readFromMinBitMatrix32,
    mingraph_readFromMinBitMatrix16,
    mingraph_readFromMinCouplesij32,
    mingraph_readFromMinCouplesij16,
};

} // namespace mingraph

void mingraph_readFromCopy32(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readCopy<false>(dbm, dim, encoded);
}

void mingraph_readFromCopy16(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readCopy<true>(dbm, dim, encoded);
}

void mingraph_readFromMinBitMatrix32(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readMinimal(dbm, dim, encoded);
}

void mingraph_readFromMinBitMatrix16(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readMinimal(dbm, dim, encoded);
}

void mingraph_readFromMinCouplesij32(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readMinimal(dbm, dim, encoded);
}

void mingraph_readFromMinCouplesij16(int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    readMinimal(dbm, dim, encoded);
}

void mingraph_readError(int32_t*, uint32_t, const uint32_t*)
{
    fatalInvalid("to read");
}

uint32_t dbm_readFromMinDBM(int32_t* dbm, const int32_t* minDBM)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    // Header 1 is the whole encoding of dimension 1: no bounds follow it, so the table is
    // bypassed.
    if (header == 1) {
        dbm[0] = dbm_LE_ZERO;
        return 1;
    }
    // Dimension 0 has no cells, so dbm is left untouched.
    if (header == 0)
        return 0;
    const uint32_t dim = dimOf(header);
    readFromMinDBM[codeOf(header)](dbm, dim, encoded);
    return dim;
}
