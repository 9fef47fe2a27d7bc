// Minimal constraint sets and the parts of the encoded-zone format that
// every form shares: sizes, dimensions, representation types, union.
#include "dbm/mingraph.h"

#include "base/bitstring.h"
#include "base/intutils.h"
#include "base/scratcharray.h"
#include "dbm/dbm.h"
#include "dbm/mingraph_forms.h"
#include "dbm/widevectors.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mingraph {

const uint32_t codeTypes[8] = {1, 4, 7, 7, 2, 5, 3, 6};

BitMatrixBuffer::BitMatrixBuffer(uint32_t dim)
{
    const size_t words = bitMatrixWords(dim);
    if (words > LOCAL_WORDS) {
        spill.assign(words, 0);
        bits = spill.data();
    }
}

uint32_t cleanBitMatrix(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix, uint32_t count)
{
    for (uint32_t i = 1; i < dim; ++i) {
        if (dbm[i] > 0 && base_readOneBit(bitMatrix, i)) {
            base_resetOneBit(bitMatrix, i);
            --count;
        }
    }
    return count;
}

void fatalInvalid(const char* what)
{
    std::fprintf(stderr, "\033[1;31mTAVRIN 3.5.6 fatal error: invalid encoded DBM %s\033[0;0m\n",
                 what);
    std::exit(2);
}

} // namespace mingraph

namespace {

// Clocks whose difference is fixed form a class, held as a chain from each
// member to the next; representatives in increasing order.
class ClockClasses
{
public:
    ClockClasses(const ClockClasses&) = delete;
    ClockClasses& operator=(const ClockClasses&) = delete;
    ClockClasses(const int32_t* dbm, uint32_t dim)
        : dim(dim), words(3 * size_t(dim)), next(words.data()), inClass(next + dim),
          representatives(inClass + dim)
    {
        for (uint32_t i = 0; i < dim; ++i)
            inClass[i] = 0;
        for (uint32_t i = 0; i < dim; ++i) {
            if (inClass[i])
                continue;
            representatives[count++] = i;
            inClass[i] = 1;
            uint32_t last = i;
            for (uint32_t j = i + 1; j < dim; ++j) {
                if (!inClass[j] && (dbm[i * dim + j] >> 1) + (dbm[j * dim + i] >> 1) == 0) {
                    inClass[j] = 1;
                    next[last] = j;
                    last = j;
                }
            }
            next[last] = NONE;
        }
    }

    static constexpr uint32_t NONE = 0xffffffffu;
    uint32_t dim;
    uint32_t count = 0;

private:
    // Three words per clock, inline up to 256 clocks.
    base::ScratchArray<uint32_t, 3 * 256> words;

public:
    uint32_t* const next;
    uint32_t* const inClass;
    uint32_t* const representatives;
};

inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

} // namespace

namespace {

// Bounds between representatives in the packed analysis are ordered: the
// raw sum of two bounds is at most a third exactly when the sum of their
// ordered values is at most its ordered value, so that a test is one add and
// one compare. A cell that must not imply (infinite, or one of the pair's
// own ends) reads FAR, and FAR plus any near ordered bound stays above every
// near one, without overflow.
constexpr int32_t FAR = 0x3ffffffe;
constexpr int32_t NEAR = 0x07ffffff; // packed when every finite raw bound is within (-NEAR, NEAR)

inline int32_t ordered(int32_t raw)
{
    return 2 * raw - 1 - (raw & 1);
}

constexpr uint32_t LANES = 8;
// Packing costs more than it saves below some 16 classes (measured on zones
// of 9 and 10 clocks); two packed matrices of 64 stay within 32 KiB inline.
constexpr uint32_t PACKED_FROM = 16;
constexpr uint32_t PACKED_REPS = 64;

// Whether some k gives via[k] + into[k] <= bound (ordered values); padded
// is a multiple of LANES. A whole group of lanes is tested at once; an
// implied bound is found within the first groups most of the time.
bool impliedThrough(const int32_t* via, const int32_t* into, uint32_t padded, int32_t bound)
{
#if defined(__SSE2__)
    const __m128i above = _mm_set1_epi32(bound + 1);
    auto below = [&](uint32_t z) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(via + z));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(into + z));
        return _mm_cmpgt_epi32(above, _mm_add_epi32(p, q));
    };
    for (uint32_t z = 0; z < padded; z += LANES) {
        if (_mm_movemask_epi8(_mm_or_si128(below(z), below(z + 4))) != 0)
            return true;
    }
    return false;
#else
    for (uint32_t z = 0; z < padded; z += LANES) {
        int hit = 0;
        for (uint32_t l = 0; l < LANES; ++l)
            hit |= via[z + l] + into[z + l] <= bound;
        if (hit)
            return true;
    }
    return false;
#endif
}

// Whether every finite bound of the cells lies within (-NEAR, NEAR).
bool boundsAreNear(const int32_t* cells, size_t n)
{
    size_t at = 0;
    int far = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(-NEAR + 1);
    const __m128i high = _mm_set1_epi32(NEAR - 1);
    const __m128i infinity = _mm_set1_epi32(dbm_INFINITY);
    __m128i out = _mm_setzero_si128();
    for (; at + 4 <= n; at += 4) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
        const __m128i above =
            _mm_and_si128(_mm_cmpgt_epi32(raw, high), _mm_cmpgt_epi32(infinity, raw));
        out = _mm_or_si128(out, _mm_or_si128(above, _mm_cmpgt_epi32(low, raw)));
    }
    far = _mm_movemask_epi8(out);
#endif
    for (; at < n; ++at)
        far |= (cells[at] <= -NEAR) | ((cells[at] >= NEAR) & isFinite(cells[at]));
    return far == 0;
}

// The pair loop of markUnimpliedPacked over the packed bounds, with the
// group test as a template argument.
template <bool (*implied)(const int32_t*, const int32_t*, uint32_t, int32_t)>
DBM_VECTOR_BODY void markPackedBody(const int32_t* rows, const int32_t* columns, uint32_t count,
                                    uint32_t padded, const uint32_t* reps, uint32_t dim,
                                    uint32_t* bitMatrix)
{
    for (uint32_t x = 0; x < count; ++x) {
        const uint32_t a = reps[x];
        const int32_t* row = rows + x * padded;
        for (uint32_t y = 0; y < count; ++y) {
            // FAR: the diagonal or no bound (a finite one is near).
            const int32_t ab = row[y];
            if (ab == FAR)
                continue;
            if (!implied(row, columns + y * padded, padded, ab))
                base_setOneBit(bitMatrix, size_t(a) * dim + reps[y]);
        }
    }
}

// Its two builds (see dbm/widevectors.h): the AVX2 one tests a group of
// lanes in one vector where the default one takes two.
#if defined(__x86_64__)
__attribute__((target("avx2"))) inline bool
impliedThroughWide(const int32_t* via, const int32_t* into, uint32_t padded, int32_t bound)
{
    const __m256i above = _mm256_set1_epi32(bound + 1);
    for (uint32_t z = 0; z < padded; z += LANES) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(via + z));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(into + z));
        const __m256i below = _mm256_cmpgt_epi32(above, _mm256_add_epi32(p, q));
        if (!_mm256_testz_si256(below, below))
            return true;
    }
    return false;
}

DBM_WIDE_BUILD void markPackedWide(const int32_t* rows, const int32_t* columns, uint32_t count,
                                   uint32_t padded, const uint32_t* reps, uint32_t dim,
                                   uint32_t* bitMatrix)
{
    for (uint32_t x = 0; x < count; ++x) {
        const uint32_t a = reps[x];
        const int32_t* row = rows + x * padded;
        for (uint32_t y = 0; y < count; ++y) {
            const int32_t ab = row[y];
            if (ab == FAR)
                continue;
            if (!impliedThroughWide(row, columns + y * padded, padded, ab))
                base_setOneBit(bitMatrix, size_t(a) * dim + reps[y]);
        }
    }
}
#endif

void markPackedUnimplied(const int32_t* rows, const int32_t* columns, uint32_t count,
                         uint32_t padded, const uint32_t* reps, uint32_t dim, uint32_t* bitMatrix)
{
#if defined(__x86_64__)
    if (dbm_wideVectors()) {
        markPackedWide(rows, columns, count, padded, reps, dim, bitMatrix);
        return;
    }
#endif
    markPackedBody<impliedThrough>(rows, columns, count, padded, reps, dim, bitMatrix);
}

// The same bounds from the matrix between representatives packed twice, by
// rows and by columns, so that the test of every k for one pair reads two
// contiguous rows; from PACKED_FROM representatives. False (nothing marked)
// when the zone has too many or bounds too large for the packed sums.
bool markUnimpliedPacked(const int32_t* dbm, uint32_t dim, const ClockClasses& classes,
                         uint32_t* bitMatrix)
{
    const uint32_t count = classes.count;
    assert(count >= PACKED_FROM);
    if (count > PACKED_REPS)
        return false;
    const uint32_t* reps = classes.representatives;
    const uint32_t padded = (count + LANES - 1) / LANES * LANES;
    base::ScratchArray<int32_t, 2 * PACKED_REPS * PACKED_REPS> packed(2 * size_t(count) * padded);
    int32_t* rows = packed.data();            // rows[x][z]: reps x to z
    int32_t* columns = rows + count * padded; // columns[y][z]: reps z to y
    if (!boundsAreNear(dbm, size_t(dim) * dim))
        return false;
    for (uint32_t x = 0; x < count; ++x) {
        const int32_t* from = dbm + size_t(reps[x]) * dim;
        int32_t* row = rows + x * padded;
        for (uint32_t z = 0; z < count; ++z) {
            const int32_t raw = from[reps[z]];
            const int32_t value = isFinite(raw) ? ordered(raw) : FAR;
            row[z] = value;
            columns[z * padded + x] = value;
        }
        for (uint32_t z = count; z < padded; ++z) {
            row[z] = FAR;
            columns[x * padded + z] = FAR;
        }
    }
    for (uint32_t x = 0; x < count; ++x) {
        rows[x * padded + x] = FAR;
        columns[x * padded + x] = FAR;
    }
    markPackedUnimplied(rows, columns, count, padded, reps, dim, bitMatrix);
    return true;
}

} // namespace

uint32_t dbm_analyzeForMinDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix)
{
    if (dim < 2) {
        bitMatrix[0] = 0;
        return 0;
    }
    if (dim == 2) {
        const bool upperInfinite = !isFinite(dbm[2]);
        bitMatrix[0] = upperInfinite ? 2 : 6;
        return upperInfinite ? 1 : 2;
    }
    base_fill(bitMatrix, mingraph::bitMatrixWords(dim), 0u);
    const ClockClasses classes(dbm, dim);
    const uint32_t* reps = classes.representatives;
    // One triple at a time where the packed form does not serve.
    if (classes.count < PACKED_FROM || !markUnimpliedPacked(dbm, dim, classes, bitMatrix)) {
        for (uint32_t x = 0; x < classes.count; ++x) {
            const uint32_t a = reps[x];
            for (uint32_t y = 0; y < classes.count; ++y) {
                const uint32_t b = reps[y];
                const int32_t ab = dbm[a * dim + b];
                if (a == b || !isFinite(ab))
                    continue;
                bool implied = false;
                for (uint32_t z = 0; z < classes.count && !implied; ++z) {
                    const uint32_t k = reps[z];
                    if (k == a || k == b)
                        continue;
                    const int32_t ak = dbm[a * dim + k];
                    const int32_t kb = dbm[k * dim + b];
                    implied = isFinite(ak) && isFinite(kb) && dbm_addFiniteFinite(ak, kb) <= ab;
                }
                if (!implied)
                    base_setOneBit(bitMatrix, size_t(a) * dim + b);
            }
        }
    }
    for (uint32_t x = 0; x < classes.count; ++x) {
        const uint32_t first = reps[x];
        uint32_t member = first;
        if (classes.next[member] == ClockClasses::NONE)
            continue;
        for (; classes.next[member] != ClockClasses::NONE; member = classes.next[member])
            base_setOneBit(bitMatrix, size_t(member) * dim + classes.next[member]);
        base_setOneBit(bitMatrix, size_t(member) * dim + first);
    }
    uint32_t count = 0;
    const size_t words = mingraph::bitMatrixWords(dim);
    for (size_t w = 0; w < words; ++w)
        count += uint32_t(__builtin_popcount(bitMatrix[w]));
    return count;
}

uint32_t dbm_getSizeOfMinDBM(const int32_t* minDBM)
{
    using namespace mingraph;
    const uint32_t header = uint32_t(minDBM[0]);
    const uint32_t dim = dimOf(header);
    const uint32_t s = is16(header) ? 1 : 0;
    if (!(header & MINIMAL))
        return ((dim * (dim - 1) + s) >> s) + 1;
    const bool countWord = (header & COUNT_IN_WORD1) != 0;
    const uint32_t n = countWord ? uint32_t(minDBM[1]) : header >> COUNT_SHIFT;
    uint32_t size = 1 + (countWord ? 1 : 0) + ((n + s) >> s);
    if (header & COUPLES)
        size += (n * (1u << (((header >> WIDTH_SHIFT) & 3) + 3)) + 31) / 32;
    else
        size += uint32_t(bitMatrixWords(dim));
    return size;
}

uint32_t dbm_getDimOfMinDBM(const int32_t* minDBM)
{
    return mingraph::dimOf(uint32_t(minDBM[0]));
}

uint32_t dbm_getRepresentationType(const int32_t* minDBM)
{
    const uint32_t header = uint32_t(minDBM[0]);
    return header == 1 ? 0 : mingraph::codeTypes[mingraph::codeOf(header)];
}

void dbm_convexUnionWithMinDBM(int32_t* dbm, uint32_t dim, const int32_t* minDBM, int32_t* scratch)
{
    using namespace mingraph;
    if (dim <= 1)
        return;
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    const uint32_t code = codeOf(header);
    if (code >= 2) {
        if (code >= 4 && MinimalView(encoded).count == 0) {
            dbm_init(dbm, dim);
            return;
        }
        readFromMinDBM[code](scratch, dim, encoded); // codes 2 and 3 end here
        dbm_convexUnion(dbm, scratch, dim);
        return;
    }
    // A copy: the off-diagonal cells in row-major order.
    const bool sixteen = is16(header);
    uint32_t k = 0;
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            if (i == j)
                continue;
            const int32_t stored = boundAt(encoded + 1, k++, sixteen);
            if (stored > dbm[i * dim + j])
                dbm[i * dim + j] = stored;
        }
    }
}

void dbm_bitMatrix2indices(const uint32_t* bitMatrix, uint32_t nbConstraints, uint32_t* indices,
                           uint32_t dim)
{
    uint32_t k = 0;
    for (size_t w = 0; k < nbConstraints; ++w) {
        for (uint32_t bits = bitMatrix[w]; bits != 0 && k < nbConstraints; bits &= bits - 1) {
            const uint32_t cell = uint32_t(w * 32) + uint32_t(__builtin_ctz(bits));
            indices[k++] = (cell / dim) | (cell % dim) << 16;
        }
    }
}
