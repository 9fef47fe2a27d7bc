/*
 * Saves integer vectors in the compressing store and compares the handles and packed words with
 * exact expected values. Short vectors of small values live in the handle itself, whose low two
 * bits are then not 0; the others go to a block in the allocator, and the handle refers to its
 * header. Each case loads the vector back as well, so a layout that is as expected but read
 * wrongly also fails. The last tests cover saves under a mask of active positions and the part the
 * hash plays.
 */
#include "storage/CompressIntStorage.h"
#include "storage/tests/vectors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using storage::CompressIntStorage;
using storetest::contentHash;

struct HandleCase
{
    const char* what;
    bool isSigned;
    std::vector<std::int32_t> values;
    std::uint32_t handle;
};

// Handles that hold the vector itself, bit for bit.
TEST(CompressIntStorage, InlineAndAllZeroHandles)
{
    // The low two bits of these handles tell the form: 1 for all zeros, 2 for plain bits, 3 for
    // differences. Two zeros give 2 << 2 | 1 = 0x9, the count above the form.
    const HandleCase cases[] = {
        {"{0} takes the one-value form, not the all-zero one", true, {0}, 0xe},
        {"{0, 0}", true, {0, 0}, 0x9},
        {"{-1}", true, {-1}, 0xfffffce},
        {"{1, -1}", true, {1, -1}, 0xd26},
        {"{3, -4, 7}", true, {3, -4, 7}, 0x3e1ba},
        {"{100, -100}", true, {100, -100}, 0x27192e},
        {"{-1, -1} is no zero vector", true, {-1, -1}, 0xf26},
        {"{-1, 0} is no zero vector", true, {-1, 0}, 0x326},
        {"unsigned {5, 6, 7} by differences", false, {5, 6, 7}, 0x8abb},
        {"unsigned {1, 1, 0, 1}: 0 - 1 wraps, so plain bits", false, {1, 1, 0, 1}, 0x1642},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.what);
        base::DataAllocator allocator(64);
        CompressIntStorage store(&allocator, false);
        // Marks the place in the allocator before the save; if the word allocated afterwards is
        // its direct neighbour, the save took nothing in between.
        std::uint32_t* before = allocator.allocate(1);
        std::uint32_t n = static_cast<std::uint32_t>(c.values.size());
        std::vector<std::int32_t> out(n);
        if (c.isSigned) {
            EXPECT_EQ(store.save(c.values.data(), n, 0x12345678), c.handle);
            EXPECT_EQ(store.load(out.data(), c.handle), n);
        } else {
            // The pointer type picks the signed or the unsigned overload, and the two may choose
            // different forms for the same bits.
            std::vector<std::uint32_t> u = storetest::asUnsigned(c.values);
            EXPECT_EQ(store.save(u.data(), n, 0x12345678), c.handle);
            EXPECT_EQ(store.load(reinterpret_cast<std::uint32_t*>(out.data()), c.handle), n);
        }
        EXPECT_EQ(out, c.values);
        EXPECT_EQ(store.getSize(c.handle), n);
        EXPECT_EQ(allocator.allocate(1), before + 1) << "an inline handle takes no memory";
    }
}

struct BlockCase
{
    const char* what;
    bool isSigned;
    std::vector<std::int32_t> values;
    std::uint32_t width; // code: fields of 2^width bits
    bool differences;
    // The fields rounded up to whole words: 5 values of 16 bits are 80 bits, so 3 words, and 2047
    // values of 4 bits are 8188 bits, so 256 words.
    std::uint32_t dataWords;
};

std::vector<std::int32_t> repeat(std::int32_t value, std::size_t n)
{
    return std::vector<std::int32_t>(n, value);
}

std::vector<std::int32_t> rising(std::int32_t from, std::size_t n)
{
    std::vector<std::int32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = from + static_cast<std::int32_t>(i);
    }
    return v;
}

std::vector<std::int32_t> bits13()
{
    return {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1};
}

// Vectors that need a block: header fields, count word and entry size.
TEST(CompressIntStorage, PackedBlocks)
{
    const BlockCase cases[] = {
        {"24 zeros", true, repeat(0, 24), 1, false, 2},
        {"13 binary values miss the two-bit inline form", true, bits13(), 1, false, 1},
        {"13 times -1", true, repeat(-1, 13), 1, false, 1},
        {"{2097152}", true, {2097152}, 5, false, 1},
        {"2047 values keep the count in the header", true, repeat(5, 2047), 2, false, 256},
        {"2048 values put it in the next word", true, repeat(5, 2048), 2, false, 256},
        {"sixteen-bit signed", true, {-32768, 32767, 0, 1, 2}, 4, false, 3},
        {"unsigned rising values by differences", false, rising(1000, 30), 4, true, 15},
        {"unsigned one large value", false, {5000000}, 5, false, 1},
        {"unsigned bytes", false, {200, 3, 150, 7}, 3, false, 1},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        base::DataAllocator allocator;
        CompressIntStorage store(&allocator, false);
        std::uint32_t n = static_cast<std::uint32_t>(c.values.size());
        // The upper half is a pattern easy to recognise in the header; the lower half does not
        // appear there.
        std::uint32_t hash = 0xabcd0000 | n;
        std::vector<std::int32_t> out(n);
        std::uint32_t handle;
        if (c.isSigned) {
            handle = store.save(c.values.data(), n, hash);
            store.load(out.data(), handle);
        } else {
            std::vector<std::uint32_t> u = storetest::asUnsigned(c.values);
            handle = store.save(u.data(), n, hash);
            store.load(reinterpret_cast<std::uint32_t*>(out.data()), handle);
        }
        EXPECT_EQ(out, c.values);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(handle & 3, 0u) << "block form";
        const std::uint32_t* header = allocator.addressOf(handle);
        // The header has eleven bits for the count, so 2047 is the largest that fits. Beyond it
        // bit 3 is set, the count bits are 0 and the count takes the word after the header.
        bool countWord = n > 2047;
        EXPECT_EQ(*header & 7, c.width);
        EXPECT_EQ((*header >> 4) & 1, c.differences ? 1u : 0u);
        EXPECT_EQ((*header >> 3) & 1, countWord ? 1u : 0u);
        EXPECT_EQ((*header >> 5) & 2047, countWord ? 0u : n);
        EXPECT_EQ(*header >> 16, hash >> 16);
        if (countWord) {
            EXPECT_EQ(header[1], n);
        }
        EXPECT_EQ(store.getSize(handle), n);
        // The entry is link, header, count word if any, data: the next block starts after it.
        EXPECT_EQ(allocator.allocate(1), header + 1 + (countWord ? 1 : 0) + c.dataWords);
    }
}

TEST(CompressIntStorage, FieldsOfTheZeroBlock)
{
    base::DataAllocator allocator;
    CompressIntStorage store(&allocator, false);
    std::vector<std::int32_t> zeros(24, 0);
    // 24 fields of two bits fill 48 bits, so two data words follow the header directly, and both
    // must be written as 0.
    const std::uint32_t* header = allocator.addressOf(store.save(zeros.data(), 24, 7));
    EXPECT_EQ(header[1], 0u);
    EXPECT_EQ(header[2], 0u);
}

TEST(CompressIntStorage, SizesFromTheHandleAlone)
{
    base::DataAllocator allocator;
    CompressIntStorage store(&allocator, false);
    // Nothing has been saved in this store, so the sizes can come from the handle's bits alone:
    // 0x9 >> 2 is 2.
    EXPECT_EQ(store.getSize(0x9), 2u);
    EXPECT_EQ(store.getSize(0xe), 1u);
    EXPECT_EQ(store.getSize(0), 0u);
}

// The active save measures all n values, so inactive values decide the form.
TEST(CompressIntStorage, ActiveFormsFollowTheWholeArray)
{
    base::DataAllocator allocator;
    CompressIntStorage store(&allocator, false);
    std::uint32_t mask = 0b011;
    // Both arrays have the active values 0, 0. The inactive 5 keeps this one from the all-zero
    // form, and it gets 0x2a, whose low bits are 2, where the zeros get 0x9.
    std::int32_t withInactive[3] = {0, 0, 5};
    std::int32_t zeros[3] = {0, 0, 0};
    EXPECT_EQ(store.save(withInactive, 3, &mask, 1, 1), 0x2au);
    EXPECT_EQ(store.save(zeros, 3, &mask, 1, 1), 0x9u);
    EXPECT_FALSE(store.areEqual(withInactive, 3, 0x9, &mask, 1));
    EXPECT_TRUE(store.areEqual(zeros, 3, 0x9, &mask, 1));
    std::int32_t out[3] = {1, 1, 1};
    // Counts the two active positions but writes the inactive third one too, so the ones put there
    // before must be gone.
    EXPECT_EQ(store.load(out, 3, 0x9, &mask), 2u);
    EXPECT_EQ(out[0] | out[1] | out[2], 0);
}

TEST(CompressIntStorage, InlineHandlesIgnoreTheHash)
{
    base::DataAllocator allocator;
    CompressIntStorage store(&allocator, false);
    std::int32_t v[3] = {3, -4, 7};
    EXPECT_EQ(store.save(v, 3, 1), store.save(v, 3, 0xffff0000));
    // Thirty values of 1000 need a block. Its header keeps the upper half of the hash, so the same
    // values under another upper half are not found and make a second entry.
    std::vector<std::int32_t> block(30, 1000);
    EXPECT_NE(store.save(block.data(), 30, 1), store.save(block.data(), 30, 0xffff0000));
}

} // namespace
