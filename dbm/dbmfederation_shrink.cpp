// Moving a federation to another set of clocks.
#include "dbm/dbmfederation.h"

#include <cstdlib>

#include "base/bitstring.h"
#include "base/intutils.h"
#include "dbm/federation_support.h"

using namespace dbmf_detail;

int dbmf_shrinkExpand(fed_t* fed, const uint32_t* sourceBits, const uint32_t* destinationBits,
                      uint32_t nWords, uint32_t* clockTable, fedfactory_t* factory)
{
    if (!fed->first) {
        fed->dim = base_bits2indexTable(destinationBits, nWords, clockTable);
        return 0;
    }
    uint32_t destinationDim = 0;
    for (uint32_t w = 0; w < nWords; ++w)
        destinationDim += uint32_t(__builtin_popcount(destinationBits[w]));
    if (destinationDim > factory->dim)
        return -1; // the index table and the nodes could not hold it
    // dbm_updateDBM needs a separate destination: one spare node takes each
    // member's new matrix in turn, and the member's old node becomes the
    // next spare.
    fednode_t* spare = nullptr;
    if (destinationDim > 1) {
        spare = dbmf_internAllocate(factory);
        if (!spare)
            return -1;
    }
    constexpr uint32_t kLocalEntries = 256;
    int32_t localTable[kLocalEntries];
    int32_t* indexTable = localTable;
    if (factory->dim > kLocalEntries) {
        indexTable = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * factory->dim));
        if (!indexTable) {
            if (spare)
                giveBack(factory, spare);
            return -1;
        }
    }
    dbm_computeTables(sourceBits, destinationBits, nWords, clockTable, indexTable);
    if (destinationDim <= 1) {
        keepFirst(fed, factory);
        fed->first->dbm[0] = dbm_LE_ZERO;
    } else {
        fednode_t* moved = nullptr;
        for (fednode_t* member = fed->first; member;) {
            fednode_t* next = member->next;
            dbm_updateDBM(spare->dbm, member->dbm, destinationDim, fed->dim, indexTable);
            spare->next = moved;
            moved = spare;
            spare = member;
            member = next;
        }
        giveBack(factory, spare);
        fed->first = moved;
    }
    fed->dim = destinationDim;
    if (indexTable != localTable)
        std::free(indexTable);
    return 0;
}
