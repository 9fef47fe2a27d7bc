#pragma once

// A last-in first-out stack for walking trees without recursion. The first
// INLINE items live in the object itself, so that walking a usual tree
// allocates nothing; deeper trees spill to the heap.

#include <cassert>
#include <cstddef>
#include <vector>

namespace ORKA {

template <class T, size_t INLINE = 64>
class InlineStack
{
public:
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    void push(const T& item)
    {
        if (count < INLINE) {
            items[count] = item;
        } else {
            spill.push_back(item);
        }
        ++count;
    }
    // The last item pushed; the stack must not be empty. The reference is
    // valid until the next push.
    T& top()
    {
        assert(count > 0);
        return count <= INLINE ? items[count - 1] : spill.back();
    }
    // Removes the last item and gives it back; the stack must not be empty.
    T take()
    {
        T item = top();
        pop();
        return item;
    }
    // Removes the last item; the stack must not be empty.
    void pop()
    {
        assert(count > 0);
        if (count > INLINE) {
            spill.pop_back();
        } else {
            items[count - 1] = T();
        }
        --count;
    }

private:
    T items[INLINE];
    std::vector<T> spill;
    size_t count = 0;
};

} // namespace ORKA
