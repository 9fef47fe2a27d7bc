// A growable ring buffer of plain values.
#pragma once
#include <cassert>
#include <cstddef>
#include <vector>

// Both ends take and give values; storage doubles when full and is kept
// when emptied, so a warm ring allocates nothing.
template <class T>
class Ring
{
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    void pushBack(const T& value)
    {
        if (count == slots.size())
            grow();
        slots[(head + count) & mask()] = value;
        ++count;
    }
    void pushFront(const T& value)
    {
        if (count == slots.size())
            grow();
        head = (head + slots.size() - 1) & mask();
        slots[head] = value;
        ++count;
    }
    // Not empty.
    T popFront()
    {
        assert(count > 0);
        const T value = slots[head];
        head = (head + 1) & mask();
        --count;
        return value;
    }
    // Not empty.
    T popBack()
    {
        assert(count > 0);
        --count;
        return slots[(head + count) & mask()];
    }
    void clear()
    {
        head = 0;
        count = 0;
    }
    // The slots, kept when emptied.
    size_t getBytesHeld() const { return slots.capacity() * sizeof(T); }

private:
    size_t mask() const { return slots.size() - 1; }
    void grow()
    {
        std::vector<T> larger(slots.empty() ? 16 : 2 * slots.size());
        for (size_t i = 0; i < count; ++i)
            larger[i] = slots[(head + i) & mask()];
        slots.swap(larger);
        head = 0;
    }

    std::vector<T> slots; // a power of two in size, or empty
    size_t head = 0;
    size_t count = 0;
};
