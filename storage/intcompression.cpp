/*
 * Chooses field widths, sizes and headers for packed blocks, and sets up the readers that turn
 * inline handles and blocks back into values. One width code must serve the size, the header and
 * packBlock alike, because the reader finds the fields by it. Neither form records signedness, so
 * the reader's caller supplies it. FieldReader does not check for the end; inlineCount or
 * blockCount tells how many values to take.
 */
#include "storage/intcompression.h"

namespace storage::intcompression {

namespace {

constexpr std::uint32_t HASH_BITS = 0xffff0000;
constexpr std::uint32_t ONE_VALUE_BITS = 22;
constexpr std::uint32_t ONE_VALUE_SHIFT = 6;

} // namespace

std::uint32_t signedBlockWidth(std::uint32_t magnitude)
{
    // For -5 the term is ~(-5) = 4, which gives code 2: fields of 4 bits, holding -8 to 7.
    if (magnitude <= 1) {
        return 1;
    }
    if (magnitude <= 7) {
        return 2;
    }
    if (magnitude <= 127) {
        return 3;
    }
    if (magnitude <= 32767) {
        return 4;
    }
    return FULL_WIDTH;
}

std::uint32_t unsignedBlockWidth(std::uint32_t x)
{
    if (x <= 1) {
        return 0;
    }
    if (x <= 3) {
        return 1;
    }
    if (x <= 15) {
        return 2;
    }
    if (x <= 255) {
        return 3;
    }
    if (x <= 65535) {
        return 4;
    }
    return FULL_WIDTH;
}

std::uint32_t blockHeader(std::uint32_t hash, std::uint32_t n, bool differences,
                          std::uint32_t width)
{
    return (hash & HASH_BITS) | (n <= MAX_HEADER_COUNT ? n << COUNT_SHIFT : COUNT_IN_NEXT_WORD) |
        (differences ? DIFFERENCES : 0) | width;
}

std::size_t blockDataWords(std::uint32_t n, std::uint32_t width)
{
    // Ten fields of code 2 take 40 bits, and (40 + 31) / 32 = 2 words.
    return ((std::size_t{n} << width) + 31) / 32;
}

std::size_t blockEntryWords(std::uint32_t n, std::uint32_t width)
{
    return 2 + (n > MAX_HEADER_COUNT ? 1 : 0) + blockDataWords(n, width);
}

std::uint32_t inlineCount(std::uint32_t handle)
{
    std::uint32_t c = (handle >> 2) & 3;
    std::uint32_t count = (handle >> 4) & ((1u << (5 - c)) - 1);
    // Count 0 with c = 3 marks the one-value form: {5} is 5 << 6 | 0xe = 0x14e, whose bits 4-5 are
    // 0.
    if (count == 0 && c == 3 && (handle & FORM_BITS) == INLINE) {
        return 1;
    }
    return count;
}

FieldReader inlineReader(const std::uint32_t* handle, bool isSigned)
{
    std::uint32_t c = (*handle >> 2) & 3;
    bool differences = (*handle & FORM_BITS) == INLINE_DIFFERENCES;
    if (c == 3 && !differences && ((*handle >> 4) & 3) == 0) {
        return FieldReader(handle, ONE_VALUE_SHIFT, ONE_VALUE_BITS, isSigned, false);
    }
    return FieldReader(handle, 9 - c, 1u << c, isSigned, differences);
}

std::uint32_t blockCount(const std::uint32_t* header)
{
    return (*header & COUNT_IN_NEXT_WORD) ? header[1] : (*header >> COUNT_SHIFT) & MAX_HEADER_COUNT;
}

FieldReader blockReader(const std::uint32_t* header, bool isSigned)
{
    std::uint32_t width = *header & WIDTH_BITS;
    const std::uint32_t* data = header + ((*header & COUNT_IN_NEXT_WORD) ? 2 : 1);
    // packBlock writes plain values at full width, so the reader must not sum them even if the
    // flag is set.
    bool differences = (*header & DIFFERENCES) && width < FULL_WIDTH;
    return FieldReader(data, 0, 1u << width, isSigned, differences);
}

} // namespace storage::intcompression
