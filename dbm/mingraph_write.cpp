// Writing encoded zones: the choice of the smallest form and the writers of
// each form.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

#include "base/bitstring.h"

using namespace mingraph;

namespace {

inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

// Maps a bound to a non-negative magnitude, so one upper limit checks both signs: 5 stays 5 and -5
// becomes 4. Infinity gives 0 and so never forces the wide form.
inline uint32_t fold(int32_t raw)
{
    return isFinite(raw) ? uint32_t(raw >= 0 ? raw : ~raw) : 0;
}

// Packs 16-bit values two to a word, the first in the low half; a lone last
// value is followed by a half-word 0.
class Packer16
{
public:
    explicit Packer16(uint32_t* words) : words(words) { }
    void put(int32_t raw)
    {
        // The low half assigns the whole word, which clears the high half whatever the memory
        // held; the second value can then be ORed in, and a lone last value keeps 0 above it.
        if (low) {
            *words = encode16(raw);
        } else {
            *words++ |= uint32_t(encode16(raw)) << 16;
        }
        low = !low;
    }
    // After an odd number of values the current word is half used and must be counted: three
    // values end two words after the start.
    uint32_t* end() { return low ? words : words + 1; }

private:
    uint32_t* words;
    bool low = true;
};

// The header of a minimal form, and where its bounds start.
uint32_t* writeMinimalHeader(uint32_t* encoded, uint32_t dim, uint32_t count, uint32_t flags)
{
    // A count too large for the header's count field moves to word 1 and pushes the bounds one
    // word further. The size computed in writeMinimal depends on this same test.
    if (count >= COUNT_LIMIT) {
        encoded[0] = dim | flags | MINIMAL | COUNT_IN_WORD1;
        encoded[1] = count;
        return encoded + 2;
    }
    encoded[0] = dim | flags | MINIMAL | (count << COUNT_SHIFT);
    return encoded + 1;
}

// The stored bounds in cell order; returns the word after them.
uint32_t* writeBounds(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix, uint32_t* out,
                      bool sixteen)
{
    // With 16-bit bounds only the packer's own pointer advances, with 32-bit ones only out does;
    // hence the choice at the return.
    Packer16 packer(out);
    const size_t words = bitMatrixWords(dim);
    for (size_t w = 0; w < words; ++w) {
        // Clearing the lowest set bit each time visits the cells in ascending order, so bound k
        // belongs to the k-th set bit. Bit 3 of word 1 is cell 35.
        for (uint32_t bits = bitMatrix[w]; bits != 0; bits &= bits - 1) {
            const size_t cell = w * 32 + size_t(__builtin_ctz(bits));
            if (sixteen)
                packer.put(dbm[cell]);
            else
                *out++ = uint32_t(dbm[cell]);
        }
    }
    return sixteen ? packer.end() : out;
}

void writeMinBitMatrix(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix, uint32_t count,
                       uint32_t* encoded, bool sixteen)
{
    uint32_t* out = writeMinimalHeader(encoded, dim, count, sixteen ? BOUNDS_16 : 0);
    out = writeBounds(dbm, dim, bitMatrix, out, sixteen);
    // The matrix goes after the bounds, whose length depends on count, so count must equal the
    // number of set bits.
    const size_t words = bitMatrixWords(dim);
    for (size_t w = 0; w < words; ++w)
        out[w] = bitMatrix[w];
}

void writeMinCouples(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix, uint32_t count,
                     uint32_t* encoded, bool sixteen)
{
    const uint32_t width = coupleWidth(dim);
    // The couple width is recorded in the header because a reader needs it to split the index
    // words.
    uint32_t* out = writeMinimalHeader(
        encoded, dim, count, (sixteen ? BOUNDS_16 : 0) | COUPLES | widthCode(width) << WIDTH_SHIFT);
    out = writeBounds(dbm, dim, bitMatrix, out, sixteen);
    const uint32_t perWord = 32 / (2 * width);
    uint32_t k = 0;
    const size_t words = bitMatrixWords(dim);
    for (size_t w = 0; w < words; ++w) {
        for (uint32_t bits = bitMatrix[w]; bits != 0; bits &= bits - 1, ++k) {
            const uint32_t cell = uint32_t(w * 32) + uint32_t(__builtin_ctz(bits));
            // Row in the low half, column in the high half. With dim 10 and width 4, cell 37 is
            // row 3, column 7, giving 3 | 7 << 4 = 115.
            const uint32_t couple = (cell / dim) | (cell % dim) << width;
            // The first couple of each word clears it, since the couples are ORed in and the block
            // may hold anything.
            if (k % perWord == 0)
                out[k / perWord] = 0;
            out[k / perWord] |= couple << ((k % perWord) * 2 * width);
        }
    }
}

void writeCopy(const int32_t* dbm, uint32_t dim, uint32_t* encoded, bool sixteen)
{
    // Without the MINIMAL flag the header denotes a copy.
    encoded[0] = dim | (sixteen ? BOUNDS_16 : 0);
    uint32_t* out = encoded + 1;
    Packer16 packer(out);
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            // The diagonal is not stored; readCopy puts dbm_LE_ZERO back there.
            if (i == j)
                continue;
            if (sixteen)
                packer.put(dbm[i * dim + j]);
            else
                *out++ = uint32_t(dbm[i * dim + j]);
        }
    }
}

inline uint32_t copySize(uint32_t dim, bool sixteen)
{
    const uint32_t s = sixteen ? 1 : 0;
    // One header word plus the off-diagonal cells, two to a word when sixteen. Dim 3 has 6 cells:
    // 7 words with 32-bit bounds, 4 with 16-bit ones.
    return ((dim * (dim - 1) + s) >> s) + 1;
}

// Sizes are in 32-bit words, not bytes. Callers add offset to the size and leave those leading
// words unwritten.
inline int32_t* allocate(const allocator_t& allocator, uint32_t words)
{
    return allocator.allocFunction(words, allocator.allocData);
}

// Dimensions 0 to 2, whatever the flags say.
int32_t* writeSmall(const int32_t* dbm, uint32_t dim, allocator_t allocator, uint32_t offset)
{
    if (dim < 2) {
        int32_t* block = allocate(allocator, offset + 1);
        block[offset] = int32_t(dim);
        return block;
    }
    const int32_t b = dbm[1], d = dbm[2];
    // Cell (0,1) at dbm_LE_ZERO and cell (1,0) infinite need no stored bound, so one word is
    // enough.
    if (b == dbm_LE_ZERO && !isFinite(d)) {
        int32_t* block = allocate(allocator, offset + 1);
        block[offset] = int32_t(INIT_FORM | 2);
        return block;
    }
    // The OR is at least as large as either operand, so passing this test bounds both values.
    const bool sixteen = (fold(b) | fold(d)) <= MAX_RANGE_16;
    int32_t* block = allocate(allocator, offset + copySize(2, sixteen));
    writeCopy(dbm, 2, reinterpret_cast<uint32_t*>(block + offset), sixteen);
    return block;
}

// Steps shared by both minimal writers, from a cleaned set of count >= 0.
int32_t* writeMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix, uint32_t count,
                      bool tryConstraints16, allocator_t allocator, uint32_t offset)
{
    if (count == 0) {
        int32_t* block = allocate(allocator, offset + 1);
        block[offset] = int32_t(INIT_FORM | dim);
        return block;
    }
    // The matrix is scanned for its range only when 16-bit bounds are allowed.
    const bool sixteen = tryConstraints16 && dbm_getMaxRange(dbm, dim) <= MAX_RANGE_16;
    const uint32_t s = sixteen ? 1 : 0;
    const uint32_t copy = copySize(dim, sixteen);
    // Header words plus bounds rounded up to whole words: 5 bounds in 16 bits take 3 words, so
    // base is 4.
    const uint32_t base = (count < COUNT_LIMIT ? 1 : 2) + ((count + s) >> s);
    const uint32_t bitMatrixSize = base + uint32_t(bitMatrixWords(dim));
    // Index bits rounded up to whole words. With width 4, 5 couples take 40 bits, hence 2 words.
    // This matches writeMinCouples as long as 2 * width divides 32, so that no couple straddles
    // words.
    const uint32_t couplesSize = base + (count * 2 * coupleWidth(dim) + 31) / 32;
    // On ties the copy wins over both minimal forms, the bit matrix over the
    // couples.
    enum { COPY, BIT_MATRIX, COUPLE_LIST } form;
    // Once the copy loses to the bit matrix, only the two minimal forms compete. Otherwise the bit
    // matrix is out, and the couples must be strictly smaller than the copy to win.
    if (copy > bitMatrixSize)
        form = couplesSize < bitMatrixSize ? COUPLE_LIST : BIT_MATRIX;
    else
        form = copy <= couplesSize ? COPY : COUPLE_LIST;
    const uint32_t size = form == COPY ? copy : form == BIT_MATRIX ? bitMatrixSize : couplesSize;
    int32_t* block = allocate(allocator, offset + size);
    uint32_t* encoded = reinterpret_cast<uint32_t*>(block + offset);
    if (form == COPY)
        writeCopy(dbm, dim, encoded, sixteen);
    else if (form == BIT_MATRIX)
        writeMinBitMatrix(dbm, dim, bitMatrix, count, encoded, sixteen);
    else
        writeMinCouples(dbm, dim, bitMatrix, count, encoded, sixteen);
    return block;
}

} // namespace

void mingraph_writeCopy32(const int32_t* dbm, uint32_t dim, uint32_t* encoded)
{
    writeCopy(dbm, dim, encoded, false);
}

// The range is not tested here: the dbm_ functions choose 16 bits only after checking it. The
// caller also provides the room, copySize(dim, true) words.
void mingraph_writeCopy16(const int32_t* dbm, uint32_t dim, uint32_t* encoded)
{
    writeCopy(dbm, dim, encoded, true);
}

void mingraph_writeMinBitMatrix32(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded)
{
    writeMinBitMatrix(dbm, dim, bitMatrix, count, encoded, false);
}

void mingraph_writeMinBitMatrix16(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded)
{
    writeMinBitMatrix(dbm, dim, bitMatrix, count, encoded, true);
}

// As for every minimal writer, count must match the set bits of bitMatrix: the header and layout
// come from count, the loops from the bits.
void mingraph_writeMinCouplesij32(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded)
{
    writeMinCouples(dbm, dim, bitMatrix, count, encoded, false);
}

void mingraph_writeMinCouplesij16(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded)
{
    writeMinCouples(dbm, dim, bitMatrix, count, encoded, true);
}

int32_t* dbm_writeToMinDBMWithOffset(const int32_t* dbm, uint32_t dim, bool minimal,
                                     bool tryConstraints16, allocator_t allocator, uint32_t offset)
{
    if (dim <= 2)
        return writeSmall(dbm, dim, allocator, offset);
    if (!minimal) {
        const bool sixteen = tryConstraints16 && dbm_getMaxRange(dbm, dim) <= MAX_RANGE_16;
        int32_t* block = allocate(allocator, offset + copySize(dim, sixteen));
        writeCopy(dbm, dim, reinterpret_cast<uint32_t*>(block + offset), sixteen);
        return block;
    }
    BitMatrixBuffer bitMatrix(dim);
    uint32_t count = dbm_analyzeForMinDBM(dbm, dim, bitMatrix.data());
    // Cleaning may change the set, so its returned count replaces the analysed one before any size
    // is computed.
    count = cleanBitMatrix(dbm, dim, bitMatrix.data(), count);
    return writeMinimal(dbm, dim, bitMatrix.data(), count, tryConstraints16, allocator, offset);
}

// Takes a bit matrix the caller already has, which cleaning may modify in place.
int32_t* dbm_writeAnalyzedDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                              uint32_t nbConstraints, bool tryConstraints16, allocator_t allocator,
                              uint32_t offset)
{
    if (dim > 1)
        nbConstraints = cleanBitMatrix(dbm, dim, bitMatrix, nbConstraints);
    if (nbConstraints == 0) {
        int32_t* block = allocate(allocator, offset + 1);
        block[offset] = int32_t(INIT_FORM | dim);
        return block;
    }
    // Dimension 2 is encoded from the matrix cells alone; the bit matrix served only for the zero
    // test above.
    if (dim <= 2)
        return writeSmall(dbm, dim, allocator, offset);
    return writeMinimal(dbm, dim, bitMatrix, nbConstraints, tryConstraints16, allocator, offset);
}
