// Equality, relation and union with encoded zones against the matrix
// library's own answers, over every form.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"

#include "encoded_fixture.h"
#include "zone_oracle.h"

#include <gtest/gtest.h>

namespace {

using oracle::Matrix;

constexpr int32_t I = dbm_INFINITY;

// The stored zone a relation asks for, and how often it asked.
struct Asked
{
    // Borrowed: the matrix must outlive the calls that may ask for it.
    const Matrix* closed;
    int count;
};

// Callback handed to the ClosedBy functions; context must point to an Asked. It returns the
// matrix's own storage without a copy, and counts the call so that the test can tell whether the
// closed zone was needed.
const int32_t* askClosed(void* context)
{
    auto* request = static_cast<Asked*>(context);
    ++request->count;
    return request->closed->data();
}

// Pairs in every relation: equal, tightened, delayed, unrelated.
std::pair<Matrix, Matrix> relatedPair(std::mt19937& random, uint32_t dim, int32_t factor)
{
    Matrix a = encoded::scaledZone(random, dim, 4, factor);
    Matrix b = a;
    if (dim >= 2) {
        switch (random() % 4) {
        case 0: break;
        case 1: {
            // The offset from i is between 1 and dim - 1, so j never equals i: with dim 4, i = 3
            // and a draw of 2, j is 6 % 4 = 2. This needs dim >= 2, hence the guard above.
            const uint32_t i = random() % dim, j = (i + 1 + random() % (dim - 1)) % dim;
            // The new bound is tighter than the old one in either case. An unbounded cell becomes
            // < factor; a finite one drops by 1, 3 or 5, so <= 4 (raw 9) turns into raw 8, 6 or 4,
            // that is < 4, < 3 or < 2.
            const int32_t raw =
                a[i * dim + j] == I ? 2 * factor : a[i * dim + j] - 1 - 2 * int32_t(random() % 3);
            // The tighter bound can empty the zone. The pair then falls back to two equal zones,
            // since the comparisons below expect non-empty ones.
            if (!dbm_constrain1(b.data(), dim, i, j, raw))
                b = a;
            break;
        }
        case 2: dbm_up(b.data(), dim); break;
        default: b = encoded::scaledZone(random, dim, 4, factor);
        }
    }
    // Tightening and delaying each change b in one direction only; the swap yields the opposite
    // inclusion as well.
    if (random() % 2)
        std::swap(a, b);
    return {a, b};
}

TEST(MingraphCompare, EqualityRelationAndUnionAgreeWithMatrices)
{
    std::mt19937 random(1);
    encoded::RecordingAllocator allocator;
    int relations[4] = {0, 0, 0, 0};
    for (uint32_t dim = 1; dim <= 9; ++dim) {
        for (int n = 0; n < 60; ++n) {
            // Every third pair has its constants multiplied by 9000, so that a constant of 4
            // becomes raw 72001, too large for 16 bits, while a factor of 1 keeps the bounds
            // small.
            const auto [a, b] = relatedPair(random, dim, n % 3 == 0 ? 9000 : 1);
            const relation_t expected = dbm_relation(a.data(), b.data(), dim);
            ++relations[expected];
            // The two low bits of flags set the two boolean arguments of the writer, so each pair
            // is checked against four encodings of b.
            for (int flags = 0; flags < 4; ++flags) {
                const int32_t* enc = dbm_writeToMinDBMWithOffset(b.data(), dim, flags & 1,
                                                                 flags & 2, allocator.get(), 0);
                const std::string where =
                    "dim " + std::to_string(dim) + " header " + std::to_string(uint32_t(enc[0]));
                // The filler 55 is no meaningful content: the functions must not rely on what
                // scratch holds. Later calls in this pass get it with whatever earlier ones left
                // there.
                Matrix scratch(dim * dim, 55);
                EXPECT_EQ(dbm_relationWithMinDBM(a.data(), dim, enc, scratch.data()), expected)
                    << where;
                // The closed zone handed in is the stored one, read only when asked.
                Asked asked{&b, 0};
                EXPECT_EQ(dbm_relationWithMinDBMClosedBy(a.data(), dim, enc, askClosed, &asked),
                          expected)
                    << where;
                EXPECT_LE(asked.count, 1) << where;
                // Bit 18 of the header word marks the minimal form; without it the encoding is a
                // copy of the matrix. The header 0x60002 used in the next test has the bit set.
                const bool minimalForm = (uint32_t(enc[0]) >> 18) & 1;
                if (!minimalForm) {
                    EXPECT_EQ(asked.count, 0) << where << ": a copy needs no closed zone";
                }
                // Covering: one answer for inclusion and equality; the
                // closed zone only when the zone may strictly include it.
                const relation_t cover = expected == EQUAL ? SUBSET : expected;
                // The same request is used again, so the count must restart or the earlier call
                // would be included.
                asked.count = 0;
                EXPECT_EQ(
                    dbm_coverRelationWithMinDBMClosedBy(a.data(), dim, enc, askClosed, &asked),
                    cover)
                    << where;
                EXPECT_LE(asked.count, 1) << where;
                if (!minimalForm || cover == SUBSET) {
                    EXPECT_EQ(asked.count, 0) << where << ": settled without the closed zone";
                }
                // EQUAL contains the SUBSET bit, so both map to SUBSET here. Without scratch space
                // the call reports inclusion only, and a strict superset comes out as DIFFERENT.
                const relation_t inclusion = (expected & SUBSET) ? SUBSET : DIFFERENT;
                EXPECT_EQ(dbm_relationWithMinDBM(a.data(), dim, enc, nullptr), inclusion) << where;
                const relation_t approx =
                    dbm_approxRelationWithMinDBM(a.data(), dim, enc, scratch.data());
                // The approximate answer may differ from the exact one in a single way: equal
                // zones may be reported as SUBSET.
                EXPECT_TRUE(approx == expected || (expected == EQUAL && approx == SUBSET)) << where;
                EXPECT_EQ(dbm_approxRelationWithMinDBM(a.data(), dim, enc, nullptr), inclusion)
                    << where;

                const bool equal = expected == EQUAL;
                EXPECT_EQ(dbm_isEqualToMinDBM(a.data(), dim, enc), equal) << where;
                // The analysis is of a, the plain matrix, not of the encoded b. Bits and count are
                // made afresh for each encoding, as the comparison receives count by pointer.
                std::vector<uint32_t> bits((dim * dim + 31) / 32 + 1);
                uint32_t count = dbm_analyzeForMinDBM(a.data(), dim, bits.data());
                EXPECT_EQ(dbm_isAnalyzedDBMEqualToMinDBM(a.data(), dim, bits.data(), &count, enc),
                          equal)
                    << where;
                if (dim >= 2) {
                    EXPECT_EQ(dbm_isUnpackedEqualToMinDBM(a.data(), dim, enc, scratch.data()),
                              equal)
                        << where;
                }

                // Both hulls start from a; one is joined with the matrix b, the other with its
                // encoding, and they must match cell by cell.
                Matrix hull = a, expectedHull = a;
                dbm_convexUnion(expectedHull.data(), b.data(), dim);
                dbm_convexUnionWithMinDBM(hull.data(), dim, enc, scratch.data());
                EXPECT_EQ(hull, expectedHull) << where;
            }
        }
    }
    // Guards the generator: of the 540 pairs, each of the four relations must occur more than 20
    // times, or the checks above would prove little about it.
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(relations[r], 20) << dbm_relation2string(uint32_t(r));
    EXPECT_TRUE(allocator.intact());
}

TEST(MingraphCompare, DifferentDimensionsAndSingleWords)
{
    const int32_t one = 1;
    const Matrix cell = {1};
    int32_t scratch[4];
    EXPECT_EQ(dbm_relationWithMinDBM(cell.data(), 1, &one, scratch), EQUAL);
    EXPECT_EQ(dbm_relationWithMinDBM(cell.data(), 1, &one, nullptr), SUBSET);
    EXPECT_TRUE(dbm_isEqualToMinDBM(cell.data(), 1, &one));
    // The low half is the dimension, 2, and bit 18 marks the minimal form. No constraints follow,
    // so this one word is the whole encoding of the init zone.
    const int32_t init2 = 0x60002;
    EXPECT_FALSE(dbm_isEqualToMinDBM(cell.data(), 1, &init2));
    const Matrix zone2 = {1, 1, I, 1};
    EXPECT_TRUE(dbm_isEqualToMinDBM(zone2.data(), 2, &init2));
    // Zones of unequal dimension are never related, and the comparison has to find that out from
    // the header.
    EXPECT_EQ(dbm_relationWithMinDBM(zone2.data(), 2, &one, scratch), DIFFERENT);
    const Matrix zone3 = oracle::initZone(3);
    EXPECT_EQ(dbm_relationWithMinDBM(zone3.data(), 3, &init2, scratch), DIFFERENT);
    EXPECT_FALSE(dbm_isEqualToMinDBM(zone3.data(), 3, &init2));
    // A zone inside init: SUBSET without scratch, exact with it.
    Matrix bounded = {1, 1, 5, 1};
    EXPECT_EQ(dbm_relationWithMinDBM(bounded.data(), 2, &init2, nullptr), SUBSET);
    EXPECT_EQ(dbm_relationWithMinDBM(bounded.data(), 2, &init2, scratch), SUBSET);
    // Union with the count-0 form gives init.
    dbm_convexUnionWithMinDBM(bounded.data(), 2, &init2, scratch);
    EXPECT_EQ(bounded, zone2);
}

// Codes 2 and 3 are corrupt: every reader and comparison ends the process.
class MingraphCorrupt : public ::testing::TestWithParam<uint32_t>
{ };

// Each EXPECT_EXIT runs its call in a child process, so the test itself survives and goes on to
// the next reader. The expected text is a regular expression matched against stderr, which is why
// the brackets and dots in it are escaped.
TEST_P(MingraphCorrupt, EndsTheProcessWithStatusTwo)
{
    // The low bits give dimension 3, the same as zone, so that the form code and not a dimension
    // mismatch decides the outcome.
    const int32_t bad[4] = {int32_t(GetParam() | 3), 0, 0, 0};
    const Matrix zone = oracle::initZone(3);
    int32_t out[9];
    uint32_t bits[1] = {0};
    uint32_t count = 0;
    const char* begin = "\033\\[1;31mTAVRIN 3\\.5\\.6 fatal error: invalid encoded DBM ";
    const std::string end = "\033\\[0;0m\n";
    EXPECT_EXIT(dbm_readFromMinDBM(out, bad), ::testing::ExitedWithCode(2),
                begin + std::string("to read") + end);
    EXPECT_EXIT(dbm_isEqualToMinDBM(zone.data(), 3, bad), ::testing::ExitedWithCode(2),
                begin + std::string("to compare with") + end);
    EXPECT_EXIT(dbm_isAnalyzedDBMEqualToMinDBM(zone.data(), 3, bits, &count, bad),
                ::testing::ExitedWithCode(2), begin + std::string("to compare with") + end);
    EXPECT_EXIT(dbm_relationWithMinDBM(zone.data(), 3, bad, out), ::testing::ExitedWithCode(2),
                begin + std::string("to compute relation with") + end);
    // Passing no scratch space must not bypass the check of the form code: the message is the same
    // as with it.
    EXPECT_EXIT(dbm_relationWithMinDBM(zone.data(), 3, bad, nullptr), ::testing::ExitedWithCode(2),
                begin + std::string("to compute relation with") + end);
}

// These are codes 2 and 3 in bits 16 and up; bit 18, the minimal form mark, is clear in both.
INSTANTIATE_TEST_SUITE_P(FormCodes, MingraphCorrupt, ::testing::Values(0x20000u, 0x30000u));

} // namespace
