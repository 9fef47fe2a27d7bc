#pragma once

// Scratch memory for n items of a short-lived computation: inside the object
// for up to LOCAL items, so the usual sizes allocate nothing, and on the heap
// beyond (value-initialised there). Inline items start uninitialised.

#include <cassert>
#include <cstddef>
#include <memory>

namespace base {

template <class T, std::size_t LOCAL>
class ScratchArray
{
public:
    explicit ScratchArray(std::size_t n) : size_(n)
    {
        if (n > LOCAL) {
            heap_.reset(new T[n]());
            items_ = heap_.get();
        }
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return items_; }
    const T* data() const { return items_; }
    std::size_t size() const { return size_; }
    bool onHeap() const { return items_ != local_; }
    // i < size().
    T& operator[](std::size_t i)
    {
        assert(i < size_);
        return items_[i];
    }

private:
    T local_[LOCAL];
    std::unique_ptr<T[]> heap_;
    T* items_ = local_;
    std::size_t size_;
};

} // namespace base
