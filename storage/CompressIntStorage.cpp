/*
 * Stores integer vectors in as few bits as their values allow and names each by a 32-bit handle.
 * Saving first tries to fit the whole vector into the handle itself, and otherwise packs it into a
 * block that findOrAdd looks up or creates. Reading goes the other way: stored turns a handle of
 * whatever form into a count and a reader, and the load and comparison methods work from that. The
 * masked overloads keep just the active values, so their callers must bring the same mask again to
 * put values back in place.
 */
#include "storage/CompressIntStorage.h"

#include "base/intutils.h"
#include "storage/activemask.h"
#include "storage/intcompression.h"

#include <cstring>

namespace storage {

using namespace intcompression;

namespace {

// Reads the active values of a vector as 32-bit patterns.
class ActiveCursor
{
public:
    // Gives the active values in order through the same next() as the array cursors, so saveBlock
    // and the inline coders work on either.
    ActiveCursor(const std::int32_t* values, const std::uint32_t* mask, std::uint32_t maskWords)
        : active(values, mask, maskWords)
    { }
    std::uint32_t next() { return static_cast<std::uint32_t>(active.next()); }

private:
    ActiveValues active;
};

void fillZeros(std::uint32_t* out, std::uint32_t n)
{
    if (n < 200) {
        for (std::uint32_t i = 0; i < n; ++i) {
            out[i] = 0;
        }
    } else {
        std::memset(out, 0, std::size_t{n} * sizeof *out);
    }
}

const std::uint32_t* asWords(const std::int32_t* values)
{
    return reinterpret_cast<const std::uint32_t*>(values);
}

} // namespace

// A handle unpacked for one pass: values advances with each read, so a second pass needs a new
// call of stored.
struct CompressIntStorage::Stored
{
    std::uint32_t form;
    std::uint32_t n;
    FieldReader values;                 // not for the empty and all-zero forms
    const std::uint32_t* fullWidthData; // the plain copy of a width-32 block, else null
};

CompressIntStorage::CompressIntStorage(base::DataAllocator* allocator, bool growEarly)
    : CopyIntStorage(allocator, growEarly)
{ }

// The handle comes by reference because inlineReader is given its address: the caller's variable
// must outlive the Stored, and a by-value parameter would be gone on return. The signedness comes
// from the overload called, not from the handle.
CompressIntStorage::Stored CompressIntStorage::stored(const std::uint32_t& handle,
                                                      bool isSigned) const
{
    static const std::uint32_t noWords = 0;
    std::uint32_t form = handle & FORM_BITS;
    switch (form) {
    // The count sits above the two form bits, and no value is stored anywhere.
    case ALL_ZERO: return {form, handle >> 2, FieldReader(&noWords, 0, 1, false, false), nullptr};
    case INLINE:
    case INLINE_DIFFERENCES:
        return {form, inlineCount(handle), inlineReader(&handle, isSigned), nullptr};
    default:
        // Handle 0 is the empty vector and has no header to read.
        if (handle == 0) {
            return {form, 0, FieldReader(&noWords, 0, 1, false, false), nullptr};
        }
        const std::uint32_t* header = headerOf(handle);
        bool fullWidth = (*header & WIDTH_BITS) == FULL_WIDTH;
        FieldReader reader = blockReader(header, isSigned);
        // The data begins after the header word, or one word later when the count has a word of
        // its own.
        const std::uint32_t* data = header + ((*header & COUNT_IN_NEXT_WORD) ? 2 : 1);
        return {form, blockCount(header), reader, fullWidth ? data : nullptr};
    }
}

// Finds or adds the block of n values at the given width. The first lambda decides whether an
// existing block holds the same values, the second fills a new one. The caller chooses the width
// from the values alone, so equal vectors saved through one overload ask for the same layout and
// can share a block.
template <typename Cursor>
std::uint32_t CompressIntStorage::saveBlock(Cursor values, std::uint32_t n, std::uint32_t hash,
                                            std::uint32_t width, bool differences, bool isSigned)
{
    bool countWord = n > MAX_HEADER_COUNT;
    // At full width differences would save no bits, so the values are written plainly and
    // loadWords can copy them.
    bool coded = differences && width < FULL_WIDTH;
    return findOrAdd(
        hash, blockHeader(hash, n, differences, width), blockEntryWords(n, width),
        [&](const std::uint32_t* header) {
            // A count too large for the header must be compared before the loop, which would
            // otherwise read n fields from a block that may be shorter.
            if (countWord && header[1] != n) {
                return false;
            }
            FieldReader fields = blockReader(header, isSigned);
            // A fresh copy for each candidate, so that every comparison starts at the first value
            // and the writer below still has them all.
            Cursor given = values;
            for (std::uint32_t i = 0; i < n; ++i) {
                if (fields.next() != given.next()) {
                    return false;
                }
            }
            return true;
        },
        [&](std::uint32_t* header) {
            std::uint32_t* data = header + 1;
            if (countWord) {
                *data++ = n;
            }
            packBlock(data, values, n, width, coded);
        });
}

std::uint32_t CompressIntStorage::save(const std::int32_t* values, std::uint32_t n,
                                       std::uint32_t hash)
{
    if (n == 0) {
        return 0;
    }
    ArrayCursor<std::int32_t> cursor(values);
    SignedSummary summary = summariseSigned(cursor, n);
    // A handle of 0 here means that no inline form holds the vector; it cannot be taken for the
    // empty one, which has returned already.
    if (std::uint32_t handle = signedInlineHandle(cursor, n, summary)) {
        return handle;
    }
    return saveBlock(cursor, n, hash, signedBlockWidth(summary.magnitude), false, true);
}

std::uint32_t CompressIntStorage::save(const std::uint32_t* values, std::uint32_t n,
                                       std::uint32_t hash)
{
    if (n == 0) {
        return 0;
    }
    ArrayCursor<std::uint32_t> cursor(values);
    std::uint32_t valueOr, differenceOr;
    // An OR has the same top bit as the largest value in it, so its width suits them all: 5 and 8
    // give 13, four bits, as 8 alone needs.
    unsignedOrs(cursor, n, valueOr, differenceOr);
    if (std::uint32_t handle = unsignedInlineHandle(cursor, n, valueOr, differenceOr)) {
        return handle;
    }
    // A single value has no neighbour to differ from, so the choice below does not apply.
    if (n == 1) {
        return saveBlock(cursor, n, hash, FULL_WIDTH, false, false);
    }
    // Differences are packed only if their OR is smaller; on a tie the plain values win.
    if (differenceOr >= valueOr) {
        return saveBlock(cursor, n, hash, unsignedBlockWidth(valueOr), false, false);
    }
    return saveBlock(cursor, n, hash, unsignedBlockWidth(differenceOr), true, false);
}

std::uint32_t CompressIntStorage::save(const std::int32_t* values, std::uint32_t n,
                                       const std::uint32_t* mask, std::uint32_t maskWords,
                                       std::uint32_t hash)
{
    std::uint32_t k = activeCount(mask, maskWords);
    if (k == 0) {
        return 0;
    }
    // The summary covers all n values, active or not, so its magnitude bounds each of the k values
    // the cursor gives.
    SignedSummary summary = summariseSigned(ArrayCursor<std::int32_t>(values), n);
    ActiveCursor cursor(values, mask, maskWords);
    if (std::uint32_t handle = signedInlineHandle(cursor, k, summary)) {
        return handle;
    }
    return saveBlock(cursor, k, hash, signedBlockWidth(summary.magnitude), false, true);
}

// Writes the whole vector to out, which must have room for it, and returns its count. The all-zero
// form is handled first because its reader has no data behind it; the empty vector falls through
// to the loop, writes nothing and returns 0.
std::uint32_t CompressIntStorage::loadWords(std::uint32_t* out, std::uint32_t handle,
                                            bool isSigned) const
{
    Stored s = stored(handle, isSigned);
    if (s.form == ALL_ZERO) {
        fillZeros(out, s.n);
    } else if (s.fullWidthData != nullptr) {
        base_copyBest(out, s.fullWidthData, s.n);
    } else {
        for (std::uint32_t i = 0; i < s.n; ++i) {
            out[i] = s.values.next();
        }
    }
    return s.n;
}

std::uint32_t CompressIntStorage::load(std::uint32_t* out, std::uint32_t handle)
{
    return loadWords(out, handle, false);
}

std::uint32_t CompressIntStorage::load(std::int32_t* out, std::uint32_t handle)
{
    return loadWords(reinterpret_cast<std::uint32_t*>(out), handle, true);
}

bool CompressIntStorage::equalWords(const std::uint32_t* values, std::uint32_t n,
                                    std::uint32_t handle, bool isSigned) const
{
    Stored s = stored(handle, isSigned);
    if (s.n != n) {
        return false;
    }
    if (s.form == ALL_ZERO) {
        return base_diff(values, n, 0) == 0;
    }
    // Collects every differing bit without leaving early; the result is 0 only if all values
    // agree. Comparing 5, 3 with 5, 1 leaves 2.
    std::uint32_t differences = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        differences |= s.values.next() ^ values[i];
    }
    return differences == 0;
}

bool CompressIntStorage::areEqual(const std::uint32_t* values, std::uint32_t n,
                                  std::uint32_t handle)
{
    return equalWords(values, n, handle, false);
}

bool CompressIntStorage::areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle)
{
    return equalWords(asWords(values), n, handle, true);
}

// Spreads the stored values over the active positions and writes 0 elsewhere. With n 4, positions
// 1 and 3 active and 7, 9 stored, out becomes 0, 7, 0, 9. The result is the number of stored
// values, not n.
std::uint32_t CompressIntStorage::load(std::int32_t* out, std::uint32_t n, std::uint32_t handle,
                                       const std::uint32_t* mask)
{
    Stored s = stored(handle, true);
    std::uint32_t next = 0;
    for (std::uint32_t p = 0; p < n; ++p) {
        // The count check keeps the reader within the stored values if the mask has more active
        // positions than were saved.
        bool fromStore = s.form != ALL_ZERO && isActive(mask, p) && next < s.n;
        if (fromStore) {
            ++next;
        }
        out[p] = fromStore ? static_cast<std::int32_t>(s.values.next()) : 0;
    }
    return s.n;
}

bool CompressIntStorage::areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle,
                                  const std::uint32_t* mask, std::uint32_t maskWords)
{
    Stored s = stored(handle, true);
    // Past this check the reader and the cursor hold equally many values and can advance in step.
    if (s.n != activeCount(mask, maskWords)) {
        return false;
    }
    if (s.form == ALL_ZERO) {
        return base_diff(values, n, 0) == 0;
    }
    ActiveCursor given(values, mask, maskWords);
    std::uint32_t differences = 0;
    for (std::uint32_t i = 0; i < s.n; ++i) {
        differences |= s.values.next() ^ given.next();
    }
    return differences == 0;
}

void CompressIntStorage::load(TreeWriter writer, std::uint32_t handle)
{
    Stored s = stored(handle, false);
    for (std::uint32_t i = 0; i < s.n; ++i) {
        // The all-zero form must not touch its reader, so the zeros are supplied here.
        writeTreeChain(writer, s.form == ALL_ZERO ? 0 : s.values.next());
    }
}

std::uint32_t CompressIntStorage::getSize(std::uint32_t handle)
{
    // The count does not depend on signedness, so false also serves handles of signed vectors.
    return stored(handle, false).n;
}

} // namespace storage
