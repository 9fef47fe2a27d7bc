#pragma once
// Word format of encoded zones, shared by the units that write, read and
// compare them. Not part of the public interface: use dbm/mingraph.h.
#include "dbm/constraints.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mingraph {

constexpr uint32_t DIM_MASK = 0xffff;
constexpr uint32_t BOUNDS_16 = 1u << 16;
constexpr uint32_t COUPLES = 1u << 17;
constexpr uint32_t MINIMAL = 1u << 18;
constexpr uint32_t WIDTH_SHIFT = 19;
constexpr uint32_t COUNT_IN_WORD1 = 1u << 21;
constexpr uint32_t COUNT_SHIFT = 22;
constexpr uint32_t COUNT_LIMIT = 1024; // counts from here on go to word 1

// The zone of all non-negative valuations: couples, 32-bit, no bounds.
constexpr uint32_t INIT_FORM = MINIMAL | COUPLES;

// 16-bit bounds are used when dbm_getMaxRange is at most this.
constexpr uint32_t MAX_RANGE_16 = 32765;
constexpr int32_t INFINITY_16 = 32766;

inline uint32_t dimOf(uint32_t header)
{
    return header & DIM_MASK;
}
inline uint32_t codeOf(uint32_t header)
{
    return (header >> 16) & 7;
}
inline bool is16(uint32_t header)
{
    return (header & BOUNDS_16) != 0;
}

inline uint16_t encode16(int32_t raw)
{
    return static_cast<uint16_t>(raw == dbm_INFINITY ? INFINITY_16 : raw);
}
inline int32_t decode16(uint16_t half)
{
    const int32_t value = static_cast<int16_t>(half);
    return value == INFINITY_16 ? dbm_INFINITY : value;
}

// Bits per couple index for a dimension, and its header code.
inline uint32_t coupleWidth(uint32_t dim)
{
    return dim <= 16 ? 4 : dim <= 256 ? 8 : 16;
}
inline uint32_t widthCode(uint32_t width)
{
    return width == 4 ? 0 : width == 8 ? 1 : 2;
}

inline size_t bitMatrixWords(uint32_t dim)
{
    return (size_t(dim) * dim + 31) / 32;
}

// The k-th of a packed sequence of 32- or 16-bit bounds.
inline int32_t boundAt(const uint32_t* bounds, uint32_t k, bool sixteen)
{
    if (!sixteen)
        return static_cast<int32_t>(bounds[k]);
    return decode16(static_cast<uint16_t>(bounds[k >> 1] >> ((k & 1) * 16)));
}

// The k-th bound of a copy, read so that runs of them vectorise. A copy
// holds the cells between two diagonal cells in runs of dim: bounds
// t * dim .. t * dim + dim - 1 are the cells from t * (dim + 1) + 1 on.
using Unit16 = uint16_t __attribute__((may_alias));
static_assert(std::endian::native == std::endian::little,
              "16-bit bounds: the first in the low half");

template <bool sixteen>
inline int32_t copyBound(const uint32_t* bounds, uint32_t k)
{
    if constexpr (sixteen) {
        const int32_t value = static_cast<int16_t>(reinterpret_cast<const Unit16*>(bounds)[k]);
        return value == INFINITY_16 ? dbm_INFINITY : value;
    } else {
        return static_cast<int32_t>(bounds[k]);
    }
}

// The parts of a minimal form.
struct MinimalView
{
    uint32_t dim;
    uint32_t count;
    bool sixteen;
    bool couples;
    uint32_t width;         // couple index width
    const uint32_t* bounds; // stored bounds
    const uint32_t* index;  // bit matrix or couples

    // Inline: the comparisons make one per stored zone they walk.
    explicit MinimalView(const uint32_t* encoded);
    int32_t bound(uint32_t k) const { return boundAt(bounds, k, sixteen); }

    // Calls visit(i, j, raw) for each stored bound in order; stops and
    // returns false as soon as visit does.
    template <class Visit>
    bool forEach(Visit visit) const;
};

inline MinimalView::MinimalView(const uint32_t* encoded)
{
    const uint32_t header = encoded[0];
    dim = dimOf(header);
    sixteen = is16(header);
    couples = (header & COUPLES) != 0;
    width = 4u << ((header >> WIDTH_SHIFT) & 3);
    const bool countWord = (header & COUNT_IN_WORD1) != 0;
    count = countWord ? encoded[1] : header >> COUNT_SHIFT;
    bounds = encoded + 1 + (countWord ? 1 : 0);
    index = bounds + (sixteen ? (count + 1) / 2 : count);
}

template <class Visit>
bool MinimalView::forEach(Visit visit) const
{
    if (couples) {
        const uint32_t perWord = 32 / (2 * width);
        const uint32_t mask = (1u << width) - 1;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t couple = index[k / perWord] >> ((k % perWord) * 2 * width);
            if (!visit(couple & mask, (couple >> width) & mask, bound(k)))
                return false;
        }
        return true;
    }
    uint32_t k = 0;
    const size_t words = bitMatrixWords(dim);
    for (size_t w = 0; w < words && k < count; ++w) {
        for (uint32_t bits = index[w]; bits != 0; bits &= bits - 1) {
            const uint32_t cell = uint32_t(w * 32) + uint32_t(__builtin_ctz(bits));
            if (!visit(cell / dim, cell % dim, bound(k++)))
                return false;
        }
    }
    return true;
}

// A bit matrix for a zone's own minimal set: on the stack up to 255 clocks.
class BitMatrixBuffer
{
public:
    explicit BitMatrixBuffer(uint32_t dim);
    uint32_t* data() { return bits; }

private:
    static constexpr size_t LOCAL_WORDS = (255 * 255 + 31) / 32;
    uint32_t local[LOCAL_WORDS];
    uint32_t* bits = local;
    std::vector<uint32_t> spill;
};

// Removes from the set the lower bounds [0][i] above 0 (the (0, <=) bounds
// the reader's init zone has anyway); returns the new count.
uint32_t cleanBitMatrix(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix, uint32_t count);

// Writes the corrupt-encoding line ("... invalid encoded DBM " + what) to
// standard error and ends the process with status 2.
[[noreturn]] void fatalInvalid(const char* what);

// Per-form functions, indexed by the form code (codes 2 and 3 end the
// process).
using ReadForm = void (*)(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
using EqualForm = bool (*)(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
using AnalyzedEqualForm = bool (*)(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                                   uint32_t* count, const uint32_t* encoded);
using RelationForm = relation_t (*)(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                                    int32_t* scratch);

extern const ReadForm readFromMinDBM[8];
extern const uint32_t codeTypes[8];

} // namespace mingraph

// Writers: encoded receives the whole encoded zone (header first). The
// minimal ones take the cleaned set and its count (at least 1).
void mingraph_writeCopy32(const int32_t* dbm, uint32_t dim, uint32_t* encoded);
void mingraph_writeCopy16(const int32_t* dbm, uint32_t dim, uint32_t* encoded);
void mingraph_writeMinBitMatrix32(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded);
void mingraph_writeMinBitMatrix16(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded);
void mingraph_writeMinCouplesij32(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded);
void mingraph_writeMinCouplesij16(const int32_t* dbm, uint32_t dim, const uint32_t* bitMatrix,
                                  uint32_t count, uint32_t* encoded);

// Readers: dbm receives the closed zone of dimension dim (from the header).
void mingraph_readFromCopy32(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
void mingraph_readFromCopy16(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
void mingraph_readFromMinBitMatrix32(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
void mingraph_readFromMinBitMatrix16(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
void mingraph_readFromMinCouplesij32(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
void mingraph_readFromMinCouplesij16(int32_t* dbm, uint32_t dim, const uint32_t* encoded);
[[noreturn]] void mingraph_readError(int32_t* dbm, uint32_t dim, const uint32_t* encoded);

// Equality with a closed zone of the encoding's dimension.
bool mingraph_isEqualToCopy32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
bool mingraph_isEqualToCopy16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
bool mingraph_isEqualToMinBitMatrix32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
bool mingraph_isEqualToMinBitMatrix16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
bool mingraph_isEqualToMinCouplesij32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
bool mingraph_isEqualToMinCouplesij16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);
[[noreturn]] bool mingraph_isEqualError(const int32_t* dbm, uint32_t dim, const uint32_t* encoded);

// The same with the zone's minimal set computed beforehand (cleaned here).
bool mingraph_isAnalyzedDBMEqualToCopy32(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                                         uint32_t* count, const uint32_t* encoded);
bool mingraph_isAnalyzedDBMEqualToCopy16(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                                         uint32_t* count, const uint32_t* encoded);
bool mingraph_isAnalyzedDBMEqualToMinBitMatrix32(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded);
bool mingraph_isAnalyzedDBMEqualToMinBitMatrix16(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded);
bool mingraph_isAnalyzedDBMEqualToMinCouplesij32(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded);
bool mingraph_isAnalyzedDBMEqualToMinCouplesij16(const int32_t* dbm, uint32_t dim,
                                                 uint32_t* bitMatrix, uint32_t* count,
                                                 const uint32_t* encoded);
[[noreturn]] bool mingraph_isAnalyzedDBMEqualError(const int32_t* dbm, uint32_t dim,
                                                   uint32_t* bitMatrix, uint32_t* count,
                                                   const uint32_t* encoded);

// Relation of a closed zone to the encoded one of the same dimension; the
// exact relation with a scratch matrix, else SUBSET or DIFFERENT.
relation_t mingraph_relationWithCopy32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                                       int32_t* scratch);
relation_t mingraph_relationWithCopy16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                                       int32_t* scratch);
relation_t mingraph_relationWithMinBitMatrix32(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch);
relation_t mingraph_relationWithMinBitMatrix16(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch);
relation_t mingraph_relationWithMinCouplesij32(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch);
relation_t mingraph_relationWithMinCouplesij16(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch);
[[noreturn]] relation_t mingraph_relationError(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch);
