// Integer-vector store of plain copies.
#pragma once
#include "storage/ChainTable.h"
#include "storage/DiscreteStorage.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace storage {

// Keeps each vector as a plain copy in a chained hash table. An entry is
// n + 2 words, or n + 3 when n > 32,767: word 0 links the chain, word 1 (the
// word the handle names) holds hash bits 16-31 in bits 16-31 and n in bits
// 0-15, or 0x8000 with n in word 2; the values follow unchanged. Signed and
// unsigned vectors are the same bits. The handle is the allocator reference
// of word 1: never 0, a multiple of 4.
class CopyIntStorage : public DiscreteStorage
{
public:
    // An empty table of 65,536 buckets; growEarly doubles it at half the load.
    CopyIntStorage(base::DataAllocator* allocator, bool growEarly);
    // Frees the bucket array only; the entries stay with the allocator.
    ~CopyIntStorage() override;

    void load(TreeWriter writer, std::uint32_t handle) override;
    std::uint32_t load(std::uint32_t* out, std::uint32_t handle) override;
    std::uint32_t save(const std::uint32_t* values, std::uint32_t n, std::uint32_t hash) override;
    bool areEqual(const std::uint32_t* values, std::uint32_t n, std::uint32_t handle) override;
    std::uint32_t load(std::int32_t* out, std::uint32_t handle) override;
    std::uint32_t save(const std::int32_t* values, std::uint32_t n, std::uint32_t hash) override;
    bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle) override;
    // The active save ignores n: the mask alone tells the active positions.
    std::uint32_t load(std::int32_t* out, std::uint32_t n, std::uint32_t handle,
                       const std::uint32_t* mask) override;
    std::uint32_t save(const std::int32_t* values, std::uint32_t n, const std::uint32_t* mask,
                       std::uint32_t maskWords, std::uint32_t hash) override;
    bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle,
                  const std::uint32_t* mask, std::uint32_t maskWords) override;
    void reset() override;
    void deallocate(std::uint32_t handle) override;
    std::uint32_t getSize(std::uint32_t handle) override;
    std::size_t getBytesHeld() const override { return table.getBucketBytes(); }

protected:
    // Finds the entry whose header word equals header and for which
    // matches(header word) holds, in the chain of hash; otherwise allocates
    // entryWords words, sets the header, lets write(header word) fill the
    // words after it and links the entry. Returns the handle either way.
    template <typename Matches, typename Write>
    std::uint32_t findOrAdd(std::uint32_t hash, std::uint32_t header, std::size_t entryWords,
                            Matches matches, Write write);

    // The header word a handle names.
    const std::uint32_t* headerOf(std::uint32_t handle) const
    {
        return allocator->addressOf(handle);
    }

    ChainTable<false> table;

private:
    struct Stored
    {
        const std::uint32_t* values;
        std::uint32_t n;
    };
    Stored stored(std::uint32_t handle) const;
    std::uint32_t savePlain(const std::uint32_t* values, std::uint32_t n, std::uint32_t hash);
};

template <typename Matches, typename Write>
std::uint32_t CopyIntStorage::findOrAdd(std::uint32_t hash, std::uint32_t header,
                                        std::size_t entryWords, Matches matches, Write write)
{
    for (std::uint32_t reference = table.head(hash); reference != 0;
         reference = table.next(reference)) {
        const std::uint32_t* words = table.entry(reference);
        if (words[1] == header && matches(words + 1)) {
            return reference + 4;
        }
    }
    if (entryWords > UINT32_MAX) {
        throw std::bad_alloc();
    }
    std::uint32_t* words = allocator->allocate(static_cast<unsigned>(entryWords));
    std::uint32_t reference = allocator->referenceOf(words);
    words[1] = header;
    write(words + 1);
    table.link(hash, reference);
    return reference + 4;
}

} // namespace storage
