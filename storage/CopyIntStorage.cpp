/*
 * Stores integer vectors word for word in hash-table entries and names them by 32-bit handles. The
 * plain saves meet in savePlain, while the masked save packs the active values itself; both go
 * through findOrAdd, which returns the handle of a matching entry or has a new one filled. Loads,
 * comparisons and getSize start from stored, which turns a handle back into a pointer and a count
 * through the allocator, without the hash table.
 */
#include "storage/CopyIntStorage.h"

#include "base/intutils.h"
#include "storage/activemask.h"

#include <algorithm>
#include <cstring>

namespace storage {

namespace {

constexpr std::uint32_t HASH_BITS = 0xffff0000;
constexpr std::uint32_t MAX_HEADER_COUNT = 32767;
// 32,768 is one more than MAX_HEADER_COUNT, so no count kept in the header can be mistaken for
// this mark.
constexpr std::uint32_t COUNT_IN_NEXT_WORD = 0x8000;

// Comparing this one word rejects entries with another short count or upper hash half before any
// value is read. With hash 0x12345678, 3 values give 0x12340003, and 40,000 values give 0x12348000
// with the count in the next word.
std::uint32_t headerFor(std::uint32_t hash, std::uint32_t n)
{
    return (hash & HASH_BITS) | (n > MAX_HEADER_COUNT ? COUNT_IN_NEXT_WORD : n);
}

std::size_t entryWordsFor(std::uint32_t n)
{
    return std::size_t{n} + 2 + (n > MAX_HEADER_COUNT ? 1 : 0);
}

const std::uint32_t* asWords(const std::int32_t* values)
{
    return reinterpret_cast<const std::uint32_t*>(values);
}

} // namespace

CopyIntStorage::CopyIntStorage(base::DataAllocator* allocator, bool growEarly)
    : DiscreteStorage(allocator), table(allocator, growEarly)
{ }

CopyIntStorage::~CopyIntStorage() = default;

CopyIntStorage::Stored CopyIntStorage::stored(std::uint32_t handle) const
{
    if (handle == 0) {
        return {nullptr, 0};
    }
    const std::uint32_t* header = headerOf(handle);
    std::uint32_t n = header[0] & 0xffff;
    if (n == COUNT_IN_NEXT_WORD) {
        return {header + 2, header[1]};
    }
    return {header + 1, n};
}

std::uint32_t CopyIntStorage::savePlain(const std::uint32_t* values, std::uint32_t n,
                                        std::uint32_t hash)
{
    if (n == 0) {
        return 0;
    }
    bool countWord = n > MAX_HEADER_COUNT;
    return findOrAdd(
        hash, headerFor(hash, n), entryWordsFor(n),
        [&](const std::uint32_t* header) {
            const std::uint32_t* stored = header + 1;
            // Long vectors share one mark in the header, so their counts must be compared first;
            // otherwise memcmp could run past the end of a shorter entry.
            if (countWord && *stored++ != n) {
                return false;
            }
            return std::memcmp(stored, values, std::size_t{n} * sizeof *values) == 0;
        },
        [&](std::uint32_t* header) {
            std::uint32_t* stored = header + 1;
            if (countWord) {
                *stored++ = n;
            }
            base_copyBest(stored, values, n);
        });
}

std::uint32_t CopyIntStorage::save(const std::uint32_t* values, std::uint32_t n, std::uint32_t hash)
{
    return savePlain(values, n, hash);
}

std::uint32_t CopyIntStorage::save(const std::int32_t* values, std::uint32_t n, std::uint32_t hash)
{
    return savePlain(asWords(values), n, hash);
}

std::uint32_t CopyIntStorage::load(std::uint32_t* out, std::uint32_t handle)
{
    Stored s = stored(handle);
    base_copyBest(out, s.values, s.n);
    return s.n;
}

std::uint32_t CopyIntStorage::load(std::int32_t* out, std::uint32_t handle)
{
    return load(reinterpret_cast<std::uint32_t*>(out), handle);
}

bool CopyIntStorage::areEqual(const std::uint32_t* values, std::uint32_t n, std::uint32_t handle)
{
    Stored s = stored(handle);
    // For handle 0 the stored pointer is null, so memcmp is skipped when both counts are 0.
    return s.n == n &&
        (n == 0 || std::memcmp(s.values, values, std::size_t{n} * sizeof *values) == 0);
}

bool CopyIntStorage::areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle)
{
    return areEqual(asWords(values), n, handle);
}

std::uint32_t CopyIntStorage::save(const std::int32_t* values, std::uint32_t,
                                   const std::uint32_t* mask, std::uint32_t maskWords,
                                   std::uint32_t hash)
{
    // Header and entry size depend on the active count, so it is taken before the lookup. Values
    // {5, 6, 7, 8} with mask bits 1 and 3 set give k = 2 and the entry 6, 8.
    std::uint32_t k = activeCount(mask, maskWords);
    if (k == 0) {
        return 0;
    }
    bool countWord = k > MAX_HEADER_COUNT;
    return findOrAdd(
        hash, headerFor(hash, k), entryWordsFor(k),
        [&](const std::uint32_t* header) {
            const std::uint32_t* stored = header + 1;
            if (countWord && *stored++ != k) {
                return false;
            }
            // Reading moves the cursor forward, so each candidate in the chain needs a new one.
            ActiveValues active(values, mask, maskWords);
            for (std::uint32_t i = 0; i < k; ++i) {
                if (stored[i] != static_cast<std::uint32_t>(active.next())) {
                    return false;
                }
            }
            return true;
        },
        [&](std::uint32_t* header) {
            std::uint32_t* stored = header + 1;
            if (countWord) {
                *stored++ = k;
            }
            ActiveValues active(values, mask, maskWords);
            for (std::uint32_t i = 0; i < k; ++i) {
                stored[i] = static_cast<std::uint32_t>(active.next());
            }
        });
}

std::uint32_t CopyIntStorage::load(std::int32_t* out, std::uint32_t n, std::uint32_t handle,
                                   const std::uint32_t* mask)
{
    Stored s = stored(handle);
    std::uint32_t next = 0;
    for (std::uint32_t p = 0; p < n; ++p) {
        // The index advances only where a stored value is used; active positions beyond the stored
        // ones get 0. Stored 6, 8 with n = 4 and bits 1 and 3 set gives 0, 6, 0, 8.
        out[p] = isActive(mask, p) && next < s.n ? static_cast<std::int32_t>(s.values[next++]) : 0;
    }
    return s.n;
}

bool CopyIntStorage::areEqual(const std::int32_t* values, std::uint32_t, std::uint32_t handle,
                              const std::uint32_t* mask, std::uint32_t maskWords)
{
    Stored s = stored(handle);
    if (s.n != activeCount(mask, maskWords)) {
        return false;
    }
    ActiveValues active(values, mask, maskWords);
    for (std::uint32_t i = 0; i < s.n; ++i) {
        if (s.values[i] != static_cast<std::uint32_t>(active.next())) {
            return false;
        }
    }
    return true;
}

void CopyIntStorage::load(TreeWriter writer, std::uint32_t handle)
{
    Stored s = stored(handle);
    for (std::uint32_t i = 0; i < s.n; ++i) {
        writeTreeChain(writer, s.values[i]);
    }
}

void CopyIntStorage::reset()
{
    table.clear();
}

// Equal saves share one entry and no count of its users is kept, so one user's release cannot free
// it.
void CopyIntStorage::deallocate(std::uint32_t) { }

std::uint32_t CopyIntStorage::getSize(std::uint32_t handle)
{
    return stored(handle).n;
}

} // namespace storage
