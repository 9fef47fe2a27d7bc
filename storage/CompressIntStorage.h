// Integer-vector store that keeps short vectors inside the handle and packs
// the others.
#pragma once
#include "storage/CopyIntStorage.h"

#include <cstdint>

namespace storage {

// The handle forms are those of intcompression.h: 0 the empty vector, the
// reference of a packed block's header word, the all-zero form, and the
// inline forms that need no entry and no memory. Vectors of more than 23
// values always become blocks, all-zero ones included. Unsigned vectors are
// coded by differences when those are smaller than the values. The hash is
// used only for blocks; a handle of one form never equals one of another.
// Table, reset, deallocate and destructor are those of CopyIntStorage.
class CompressIntStorage : public CopyIntStorage
{
public:
    CompressIntStorage(base::DataAllocator* allocator, bool growEarly);

    void load(TreeWriter writer, std::uint32_t handle) override;
    std::uint32_t load(std::uint32_t* out, std::uint32_t handle) override;
    std::uint32_t save(const std::uint32_t* values, std::uint32_t n, std::uint32_t hash) override;
    bool areEqual(const std::uint32_t* values, std::uint32_t n, std::uint32_t handle) override;
    std::uint32_t load(std::int32_t* out, std::uint32_t handle) override;
    std::uint32_t save(const std::int32_t* values, std::uint32_t n, std::uint32_t hash) override;
    bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle) override;
    // The active save chooses the form by the magnitude of all n values,
    // active or not: its all-zero form stands only for arrays whose n values
    // are all 0, and the active areEqual with an all-zero handle requires
    // all n values to be 0.
    std::uint32_t load(std::int32_t* out, std::uint32_t n, std::uint32_t handle,
                       const std::uint32_t* mask) override;
    std::uint32_t save(const std::int32_t* values, std::uint32_t n, const std::uint32_t* mask,
                       std::uint32_t maskWords, std::uint32_t hash) override;
    bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle,
                  const std::uint32_t* mask, std::uint32_t maskWords) override;
    std::uint32_t getSize(std::uint32_t handle) override;

private:
    // What a handle holds: count and a reader of its values.
    struct Stored;
    Stored stored(const std::uint32_t& handle, bool isSigned) const;

    template <typename Cursor>
    std::uint32_t saveBlock(Cursor values, std::uint32_t n, std::uint32_t hash, std::uint32_t width,
                            bool differences, bool isSigned);
    std::uint32_t loadWords(std::uint32_t* out, std::uint32_t handle, bool isSigned) const;
    bool equalWords(const std::uint32_t* values, std::uint32_t n, std::uint32_t handle,
                    bool isSigned) const;
};

} // namespace storage
