#include "verifier/model/network/ConstEdgeArray.h"

#include "hash/fast.h"
#include "verifier/model/HashTable.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

const Edge* const ConstEdgeArray::null = nullptr;

namespace {

// One stored array: the node, its length, then the edge pointers.
struct InternEntry
{
    HashTable::Node node;
    size_t length;

    const Edge** words() { return reinterpret_cast<const Edge**>(this + 1); }
};
static_assert(sizeof(InternEntry) % alignof(const Edge*) == 0);

HashTable& internTable()
{
    // Never destroyed: interned arrays stay reachable until the process ends.
    static HashTable* table = new HashTable;
    return *table;
}

// Hash of the pointers, terminator included. The value never leaves the
// intern table, so the cheaper mix serves: it takes each pointer as one
// 64-bit step.
uint32_t hashOf(const Edge* const* edges, size_t length)
{
    static_assert(sizeof(const Edge*) == 2 * sizeof(uint32_t));
    return hash_fastU32(reinterpret_cast<const uint32_t*>(edges), 2 * length, 0);
}

// Most labels are one edge or a pair, met again and again: a small
// direct-mapped table from their words to the stored copy answers them
// before the hash table. An entry only ever names a stored copy, so a
// stale one is never wrong, only replaced.
struct ShortLabel
{
    const Edge* first = nullptr;
    const Edge* second = nullptr;
    const Edge* const* stored = nullptr;
};
constexpr unsigned shortLabelBits = 10;
ShortLabel shortLabels[size_t{1} << shortLabelBits];

ShortLabel& shortLabelFor(const Edge* first, const Edge* second)
{
    const uint64_t mixed = (reinterpret_cast<uintptr_t>(first) ^
                            (reinterpret_cast<uintptr_t>(second) * 0x9e3779b97f4a7c15ull)) *
        0xff51afd7ed558ccdull;
    return shortLabels[mixed >> (64 - shortLabelBits)];
}

} // namespace

size_t ConstEdgeArray::length() const
{
    assert(edges != nullptr);
    size_t n = 0;
    while (edges[n] != nullptr)
        ++n;
    return n + 1;
}

bool ConstEdgeArray::equals(ConstEdgeArray other) const
{
    if (edges == other.edges)
        return true;
    size_t k = 0;
    for (; edges[k] != nullptr; ++k)
        if (edges[k] != other.edges[k])
            return false;
    return other.edges[k] == nullptr;
}

ConstEdgeArray ConstEdgeArray::intern() const
{
    assert(edges != nullptr);
    // One edge or two: the short table first.
    ShortLabel* shortLabel = nullptr;
    if (edges[0] != nullptr && (edges[1] == nullptr || edges[2] == nullptr)) {
        shortLabel = &shortLabelFor(edges[0], edges[1]);
        if (shortLabel->stored != nullptr && shortLabel->first == edges[0] &&
            shortLabel->second == edges[1])
            return ConstEdgeArray(shortLabel->stored);
    }
    const ConstEdgeArray stored = internInTable();
    if (shortLabel != nullptr)
        *shortLabel = {edges[0], edges[1], stored.get()};
    return stored;
}

ConstEdgeArray ConstEdgeArray::internInTable() const
{
    const size_t n = length();
    const uint32_t hash = hashOf(edges, n);
    HashTable& table = internTable();
    for (HashTable::Node* node = HashTable::find(hash, table.getBucket(hash)); node != nullptr;
         node = HashTable::find(hash, node->next)) {
        InternEntry* entry = reinterpret_cast<InternEntry*>(node);
        if (entry->length == n && equals(ConstEdgeArray(entry->words())))
            return ConstEdgeArray(entry->words());
    }
    void* block = std::malloc(sizeof(InternEntry) + n * sizeof(const Edge*));
    if (block == nullptr)
        throw std::bad_alloc();
    InternEntry* entry = new (block) InternEntry{{nullptr, hash}, n};
    std::memcpy(static_cast<void*>(entry->words()), edges, n * sizeof(const Edge*));
    table.insert(&entry->node);
    return ConstEdgeArray(entry->words());
}

void EdgeArray::assign(ConstEdgeArray other)
{
    std::memcpy(static_cast<void*>(edges), other.get(), other.length() * sizeof(const Edge*));
}

void resetEdgeArrayInterning()
{
    for (ShortLabel& entry : shortLabels)
        entry = ShortLabel();
    HashTable& table = internTable();
    for (size_t b = 0; b < table.getBucketCount(); ++b) {
        HashTable::Node* node = table.clear(b);
        while (node != nullptr) {
            HashTable::Node* next = node->next;
            std::free(node);
            node = next;
        }
    }
}

size_t internedEdgeArrayCount()
{
    return internTable().getCount();
}
