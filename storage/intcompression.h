// Compressed forms of integer vectors: handles that hold the values
// themselves, and packed blocks whose fields are as wide as the values need.
#pragma once
#include <cstddef>
#include <cstdint>

namespace storage::intcompression {

// Handle forms, by bits 0-1 of a handle that is not 0 (0 is the empty vector).
constexpr std::uint32_t FORM_BITS = 3;
constexpr std::uint32_t BLOCK = 0;    // reference of a block's header word
constexpr std::uint32_t ALL_ZERO = 1; // handle >> 2 values, all 0
constexpr std::uint32_t INLINE = 2;   // the values packed in the handle
constexpr std::uint32_t INLINE_DIFFERENCES =
    3; // as INLINE, each field the difference to the previous value

// Inline layout: bits 2-3 hold the width code c (fields of 2^c bits), the
// count the 5 - c bits from bit 4, the fields follow from bit 9 - c, the
// first value lowest. With c = 3 and count 0 the handle holds one value in
// bits 6-27.
constexpr std::uint32_t MAX_INLINE_COUNT = 23;
constexpr std::uint32_t MAX_SIGNED_ONE_VALUE = 2097151; // magnitude limit of the one-value form
constexpr std::uint32_t MAX_UNSIGNED_ONE_VALUE = 4194303;

// Block header: bits 0-2 width code w (fields of 2^w bits), bit 3 the count
// is in the next word, bit 4 difference coding (ignored for w = 5), bits 5-15
// the count up to 2047, bits 16-31 hash bits 16-31. Field i lies in data word
// i * 2^w / 32 at bit i * 2^w % 32; unused high bits of the last word are 0.
constexpr std::uint32_t WIDTH_BITS = 7;
constexpr std::uint32_t COUNT_IN_NEXT_WORD = 8;
constexpr std::uint32_t DIFFERENCES = 16;
constexpr std::uint32_t COUNT_SHIFT = 5;
constexpr std::uint32_t MAX_HEADER_COUNT = 2047;
constexpr std::uint32_t FULL_WIDTH = 5;

// A cursor hands out values one by one with next(), as 32-bit patterns.
template <typename T>
class ArrayCursor
{
public:
    explicit ArrayCursor(const T* values) : values(values) { }
    std::uint32_t next() { return static_cast<std::uint32_t>(*values++); }

private:
    const T* values;
};

// What decides the form of signed values: the OR over the values of (v if
// v >= 0, else ~v), their magnitude (a value fits a two's-complement field
// of k bits exactly when its term is below 2^(k-1)), and whether all are 0.
// A magnitude of 0 alone does not make them zeros: -1 has the term 0.
struct SignedSummary
{
    std::uint32_t magnitude;
    bool allZero;
};

template <typename Cursor>
SignedSummary summariseSigned(Cursor values, std::uint32_t n)
{
    std::uint32_t magnitude = 0;
    std::uint32_t valueOr = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t word = values.next();
        std::int32_t v = static_cast<std::int32_t>(word);
        magnitude |= static_cast<std::uint32_t>(v >= 0 ? v : ~v);
        valueOr |= word;
    }
    return {magnitude, valueOr == 0};
}

// The OR of the values and the OR of their differences v[i] - v[i-1]
// modulo 2^32, v[-1] being 0.
template <typename Cursor>
void unsignedOrs(Cursor values, std::uint32_t n, std::uint32_t& valueOr,
                 std::uint32_t& differenceOr)
{
    std::uint32_t previous = 0;
    valueOr = 0;
    differenceOr = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t v = values.next();
        valueOr |= v;
        differenceOr |= v - previous;
        previous = v;
    }
}

// The inline handle with width code c, form INLINE or INLINE_DIFFERENCES,
// of n fields (the values, or their differences).
template <typename Cursor>
std::uint32_t packInline(Cursor values, std::uint32_t n, std::uint32_t c, std::uint32_t form)
{
    std::uint32_t width = 1u << c;
    std::uint32_t fieldMask = (1u << width) - 1;
    std::uint32_t handle = n << 4 | c << 2 | form;
    std::uint32_t bit = 9 - c;
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < n; ++i, bit += width) {
        std::uint32_t v = values.next();
        std::uint32_t field = form == INLINE_DIFFERENCES ? v - previous : v;
        previous = v;
        handle |= (field & fieldMask) << bit;
    }
    return handle;
}

// The inline or all-zero handle of n (1 or more) signed values, or 0 when
// they need a block. The one-value form comes first, so {0} is 0xe.
template <typename Cursor>
std::uint32_t signedInlineHandle(Cursor values, std::uint32_t n, SignedSummary summary)
{
    std::uint32_t magnitude = summary.magnitude;
    if (n > MAX_INLINE_COUNT) {
        return 0;
    }
    if (n == 1 && magnitude <= MAX_SIGNED_ONE_VALUE) {
        return (values.next() & 0x3fffff) << 6 | 0xe;
    }
    if (magnitude > 127) {
        return 0;
    }
    if (summary.allZero) {
        return n << 2 | ALL_ZERO;
    }
    if (n <= 12 && magnitude <= 1) {
        return packInline(values, n, 1, INLINE);
    }
    if (n <= 6 && magnitude <= 7) {
        return packInline(values, n, 2, INLINE);
    }
    if (n <= 3) {
        return packInline(values, n, 3, INLINE);
    }
    return 0;
}

// The same for unsigned values, with the ORs of unsignedOrs: plain fields
// when the values' OR is at most that of the differences, else differences.
template <typename Cursor>
std::uint32_t unsignedInlineHandle(Cursor values, std::uint32_t n, std::uint32_t valueOr,
                                   std::uint32_t differenceOr)
{
    if (n > MAX_INLINE_COUNT) {
        return 0;
    }
    if (valueOr <= differenceOr) {
        if (n == 1 && valueOr <= MAX_UNSIGNED_ONE_VALUE) {
            return valueOr << 6 | 0xe;
        }
        if (valueOr > 255) {
            return 0;
        }
        if (valueOr == 0) {
            return n << 2 | ALL_ZERO;
        }
        if (valueOr == 1) {
            return packInline(values, n, 0, INLINE);
        }
        if (n <= 12 && valueOr <= 3) {
            return packInline(values, n, 1, INLINE);
        }
        if (n <= 6 && valueOr <= 15) {
            return packInline(values, n, 2, INLINE);
        }
        if (n <= 3) {
            return packInline(values, n, 3, INLINE);
        }
        return 0;
    }
    if (differenceOr > 255) {
        return 0;
    }
    if (differenceOr == 1) {
        return packInline(values, n, 0, INLINE_DIFFERENCES);
    }
    if (n <= 12 && differenceOr <= 3) {
        return packInline(values, n, 1, INLINE_DIFFERENCES);
    }
    if (n <= 6 && differenceOr <= 15) {
        return packInline(values, n, 2, INLINE_DIFFERENCES);
    }
    if (n <= 3) {
        return packInline(values, n, 3, INLINE_DIFFERENCES);
    }
    return 0;
}

// Block width code of signed values of this magnitude: 1 to 5.
std::uint32_t signedBlockWidth(std::uint32_t magnitude);
// Block width code of unsigned fields whose OR is x: 0 to 5.
std::uint32_t unsignedBlockWidth(std::uint32_t x);

// The header word of a block of n values.
std::uint32_t blockHeader(std::uint32_t hash, std::uint32_t n, bool differences,
                          std::uint32_t width);
// Data words of n fields of width code w.
std::size_t blockDataWords(std::uint32_t n, std::uint32_t width);
// Words of the whole table entry: link, header, count word if any, data.
std::size_t blockEntryWords(std::uint32_t n, std::uint32_t width);

// Writes the blockDataWords(n, width) data words of n values; differences
// are coded only below width code 5.
template <typename Cursor>
void packBlock(std::uint32_t* data, Cursor values, std::uint32_t n, std::uint32_t width,
               bool differences)
{
    if (width == FULL_WIDTH) {
        for (std::uint32_t i = 0; i < n; ++i) {
            data[i] = values.next();
        }
        return;
    }
    std::size_t words = blockDataWords(n, width);
    for (std::size_t i = 0; i < words; ++i) {
        data[i] = 0;
    }
    std::uint32_t bits = 1u << width;
    std::uint32_t fieldMask = (1u << bits) - 1;
    std::uint32_t previous = 0;
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < n; ++i, position += bits) {
        std::uint32_t v = values.next();
        std::uint32_t field = differences ? v - previous : v;
        previous = v;
        data[position / 32] |= (field & fieldMask) << (position % 32);
    }
}

// Reads fields of one width from consecutive bits of a word array, giving
// back values: sign-extended for signed vectors, the running sum of the
// fields when they hold differences.
class FieldReader
{
public:
    FieldReader(const std::uint32_t* words, std::uint32_t firstBit, std::uint32_t bits,
                bool isSigned, bool differences)
        : words(words), position(firstBit), bits(bits), isSigned(isSigned),
          differences(differences), sum(0)
    { }

    std::uint32_t next()
    {
        std::uint32_t word = words[position / 32];
        std::uint32_t field = bits == 32 ? word : (word >> (position % 32)) & ((1u << bits) - 1);
        position += bits;
        if (differences) {
            return sum += field;
        }
        if (isSigned && bits < 32) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(field << (32 - bits)) >>
                                              (32 - bits));
        }
        return field;
    }

private:
    const std::uint32_t* words;
    std::size_t position;
    std::uint32_t bits;
    bool isSigned;
    bool differences;
    std::uint32_t sum;
};

// Count and fields of an inline handle (form INLINE or INLINE_DIFFERENCES).
// The reader reads the handle word through the given pointer.
std::uint32_t inlineCount(std::uint32_t handle);
FieldReader inlineReader(const std::uint32_t* handle, bool isSigned);

// Count and fields of a block from its header word.
std::uint32_t blockCount(const std::uint32_t* header);
FieldReader blockReader(const std::uint32_t* header, bool isSigned);

} // namespace storage::intcompression
