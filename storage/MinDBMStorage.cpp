#include "storage/MinDBMStorage.h"

#include "base/scratcharray.h"
#include "dbm/contracts.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_equalClosed.h"

#include <algorithm>

namespace storage {

namespace {

// Enough for the bit matrix of 255 clocks, the most a state has.
constexpr std::size_t LOCAL_BIT_MATRIX_WORDS = 2048;

} // namespace

MinDBMStorage::MinDBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16)
    : DBMStorage(allocator, growEarly, useInt16)
{ }

std::uint32_t MinDBMStorage::save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash)
{
    if (dim == 1) {
        return 0;
    }
    assert(dim >= 2 && dbm_contract::closedDiagonal(dbm, dim));
    std::size_t words = (std::size_t{dim} * dim + 31) / 32;
    base::ScratchArray<std::uint32_t, LOCAL_BIT_MATRIX_WORDS> bits(words);
    std::uint32_t* bitMatrix = bits.data();
    // Most zones saved are found stored already; the minimal set is
    // computed only when a comparison needs it or the zone is new.
    bool analyzed = false;
    std::uint32_t count = 0;
    auto analyze = [&] {
        if (!analyzed) {
            count = dbm_analyzeForMinDBM(dbm, dim, bitMatrix);
            analyzed = true;
        }
    };

    std::uint32_t found =
        findAndReference(hash, [&](const std::int32_t* zone, std::uint32_t handle) {
            // Closed matrices of one zone are equal cell by cell.
            if (const std::int32_t* kept = keptClosed(handle, dim)) {
                return std::equal(dbm, dbm + std::size_t{dim} * dim, kept);
            }
            const ClosedEquality quick = dbm_isClosedEqualToMinDBM(dbm, dim, zone);
            if (quick != ClosedEquality::UNDECIDED) {
                return quick == ClosedEquality::EQUAL;
            }
            analyze();
            return dbm_isAnalyzedDBMEqualToMinDBM(dbm, dim, bitMatrix, &count, zone);
        });
    if (found != 0) {
        return found;
    }
    analyze();
    std::int32_t* entry = dbm_writeAnalyzedDBM(dbm, dim, bitMatrix, count, useInt16,
                                               entryAllocator(), ENTRY_HEADER_WORDS);
    const std::uint32_t handle = linkNew(hash, reinterpret_cast<std::uint32_t*>(entry));
    keepClosed(handle, dbm, dim);
    return handle;
}

} // namespace storage
