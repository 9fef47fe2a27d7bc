// Zone store of minimal constraint sets.
#pragma once
#include "storage/DBMStorage.h"

#include <cstdint>

namespace storage {

// As DBMStorage, but a new zone is kept in the smallest encoded form of its
// minimal constraint set (or the copy, when that is not larger). The set of
// a zone being saved is computed once, not once per candidate.
class MinDBMStorage : public DBMStorage
{
public:
    MinDBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16);

    std::uint32_t save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash) override;
};

} // namespace storage
