/*
 * Chooses and creates the integer store for a kind or speed, and provides the record-chain walk
 * that the tree loads use. Unknown kinds fall back on the kind for speed 1.
 */
#include "storage/DiscreteStorage.h"

#include "storage/CompressIntStorage.h"
#include "storage/CopyIntStorage.h"

#include <cstring>

namespace storage {

namespace {

constexpr unsigned COPY_KIND = 0;
constexpr unsigned COMPRESS_KIND = 1;
constexpr unsigned KIND_BY_SPEED[] = {COPY_KIND, COPY_KIND, COMPRESS_KIND};

} // namespace

void writeTreeChain(TreeWriter writer, std::uint32_t index)
{
    // Widening the index first keeps the product from wrapping at 32 bits; index 3 starts at word
    // 30.
    std::uint32_t* record = writer.records + std::size_t{index} * TreeWriter::RECORD_WORDS;
    while (record != nullptr) {
        writer.table[record[0]] = record;
        // The link is read after the record is entered in the table; if two records name the same
        // index, the later one stays.
        std::memcpy(&record, record + 1, sizeof record);
    }
}

void DiscreteStorage::setProperty(const int*, const void*) { }

DiscreteStorage* DiscreteStorage::newInstance(base::DataAllocator* allocator, bool growEarly,
                                              unsigned kind)
{
    switch (kind) {
    case COPY_KIND: return new CopyIntStorage(allocator, growEarly);
    case COMPRESS_KIND: return new CompressIntStorage(allocator, growEarly);
    default: return newInstance(allocator, growEarly, getKind(1));
    }
}

const char* DiscreteStorage::description(unsigned kind)
{
    switch (kind) {
    case COPY_KIND: return "Copy integers";
    case COMPRESS_KIND: return "Compress integers";
    default: return description(getKind(1));
    }
}

unsigned DiscreteStorage::getKind(speedkind_t speed)
{
    // The speed is not checked, so it must be 0, 1 or 2.
    return KIND_BY_SPEED[speed];
}

} // namespace storage
