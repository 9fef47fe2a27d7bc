/*
 * Finds a key by probing onward from its hashed slot until the key or a free slot turns up. This
 * works only while no free slot lies between an entry and its home, which take restores after each
 * removal, and while some slot is free, which reserveOne ensures.
 */
#include "verifier/search/statesets/PointerMap.h"

#include <cassert>
#include <cstdint>

size_t PointerMap::home(const void* key) const
{
    // Records are 8-byte aligned: the low bits say nothing.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 3;
    return static_cast<size_t>((bits * 0x9e3779b97f4a7c15ull) >> 32) & mask();
}

void PointerMap::grow()
{
    std::vector<Slot> larger(slots.empty() ? 16 : 2 * slots.size());
    // The larger table is allocated before the swap, so a throw leaves the map as it was.
    // Afterwards larger holds the old slots.
    larger.swap(slots);
    for (const Slot& slot : larger) {
        if (slot.key == nullptr)
            continue;
        size_t at = home(slot.key);
        while (slots[at].key != nullptr)
            at = (at + 1) & mask();
        slots[at] = slot;
    }
}

void PointerMap::reserveOne()
{
    // 16 slots take 8 entries; the ninth doubles the table to 32.
    if (2 * (count + 1) > slots.size())
        grow();
}

void PointerMap::insert(const void* key, void* value)
{
    assert(key != nullptr);
    reserveOne();
    size_t at = home(key);
    while (slots[at].key != nullptr) {
        assert(slots[at].key != key);
        at = (at + 1) & mask();
    }
    slots[at] = Slot{key, value};
    ++count;
}

void* PointerMap::take(const void* key)
{
    // Also keeps the probe below away from a table without slots.
    if (count == 0)
        return nullptr;
    size_t at = home(key);
    while (slots[at].key != key) {
        if (slots[at].key == nullptr)
            return nullptr;
        at = (at + 1) & mask();
    }
    void* value = slots[at].value;
    --count;
    // Pull back every later entry of the run that may not pass the hole.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask(); slots[next].key != nullptr;
         next = (next + 1) & mask()) {
        // With 16 slots and the hole at 14, an entry at 15 with home 15 stays, while one at 0 with
        // home 14 moves to 14 and leaves the hole at 0.
        const size_t want = home(slots[next].key);
        // The entry stays when its home lies cyclically in (hole, next].
        const bool stays =
            hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
        if (!stays) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole] = Slot{};
    return value;
}

void PointerMap::clear()
{
    for (Slot& slot : slots)
        slot = Slot{};
    count = 0;
}
