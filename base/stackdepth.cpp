#include "base/stackdepth.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace base {

namespace {

struct StackExtent
{
    std::uintptr_t lowest = 0;  // the lowest frame address a recursion may reach
    std::uintptr_t highest = 0; // the top of the stack
    bool known = false;
};

thread_local StackExtent extent;
thread_local bool lookedUp = false;

StackExtent lookUp()
{
    StackExtent result;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return result;
    void* low = nullptr;
    std::size_t size = 0;
    const bool got = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!got || low == nullptr || size == 0)
        return result;
    const std::size_t reserve = std::min(size / 2, std::max<std::size_t>(512 << 10, size / 16));
    result.lowest = reinterpret_cast<std::uintptr_t>(low) + reserve;
    result.highest = reinterpret_cast<std::uintptr_t>(low) + size;
    result.known = true;
    return result;
}

const StackExtent& thisThread()
{
    if (!lookedUp) {
        extent = lookUp();
        lookedUp = true;
    }
    return extent;
}

} // namespace

bool stackNearlyExhausted()
{
    const StackExtent& stack = thisThread();
    // The frame address, not a local's: locals may live apart from the
    // frame under the address sanitizer.
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return stack.known && frame < stack.lowest;
}

std::size_t usableStackBytes()
{
    const StackExtent& stack = thisThread();
    return stack.known ? stack.highest - stack.lowest : 0;
}

} // namespace base
