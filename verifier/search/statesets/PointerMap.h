// An open-addressing map from pointers to pointers.
#pragma once
#include <cstddef>
#include <vector>

// Linear probing over a power-of-two table kept at most half full; a
// removal shifts the following entries back, so no slot is ever marked
// deleted. The table doubles when needed and is kept when emptied, so a
// warm map allocates nothing.
class PointerMap
{
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // key is not null and not in the map. Throws std::bad_alloc when the
    // table must grow and cannot (never right after reserveOne); the map is
    // then unchanged.
    void insert(const void* key, void* value);
    // Makes room for one more entry, so that the next insert cannot
    // throw. Throws std::bad_alloc; the map is then unchanged.
    void reserveOne();
    // Removes key and answers its value, or answers null (nothing changed)
    // when key is not in the map.
    void* take(const void* key);
    // Removes every entry; the table stays.
    void clear();
    // The table's slots.
    size_t getBytesHeld() const { return slots.capacity() * sizeof(Slot); }

private:
    struct Slot
    {
        const void* key = nullptr; // null: free
        void* value = nullptr;
    };

    size_t mask() const { return slots.size() - 1; }
    size_t home(const void* key) const;
    void grow();

    std::vector<Slot> slots; // a power of two in size, or empty
    size_t count = 0;
};
