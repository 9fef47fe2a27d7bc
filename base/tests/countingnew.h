#pragma once
// Replaces every form of the global allocation functions with ones that
// count what they hand out, so that a test can show a warm path allocates
// nothing, and that can make one chosen allocation fail as memory running
// out would, so that a test can show every way out of a failure sound (no
// crash, no block lost: the live count returns to where it was). Every form is replaced, so no block crosses between these and the
// run-time's own. The replacements are definitions: include this header in
// exactly one source file of a test executable.

#include <cstddef>
#include <cstdlib>
#include <new>

// Once inlined, gcc pairs the free below with the caller's new expression and
// takes it for a mismatch; both sides are these replacements.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace countingnew {
// Allocations asked for, failed ones included.
inline long allocations = 0;
// Blocks handed out and not given back.
inline long live = 0;
// When positive, the allocation that brings `allocations` to this number
// fails, and `failed` is set; with `failOnward`, so does every one after
// it, as memory that stays short; otherwise those after it succeed again.
inline long failAt = 0;
inline bool failOnward = false;
inline bool failed = false;

// Counts one allocation; false when it is to fail.
inline bool grant()
{
    ++allocations;
    if (failAt <= 0 || allocations < failAt || (allocations > failAt && !failOnward))
        return true;
    failed = true;
    return false;
}
inline void* counted(void* block)
{
    if (block != nullptr)
        ++live;
    return block;
}
inline void give_back(void* block)
{
    if (block != nullptr)
        --live;
    std::free(block);
}
} // namespace countingnew

void* operator new(std::size_t size)
{
    if (countingnew::grant())
        if (void* block = countingnew::counted(std::malloc(size == 0 ? 1 : size)))
            return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (!countingnew::grant())
        return nullptr;
    return countingnew::counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t a = static_cast<std::size_t>(alignment);
    if (countingnew::grant())
        if (void* block = countingnew::counted(std::aligned_alloc(a, (size + a - 1) / a * a)))
            return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void operator delete(void* block) noexcept
{
    countingnew::give_back(block);
}
void operator delete[](void* block) noexcept
{
    countingnew::give_back(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    countingnew::give_back(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    countingnew::give_back(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    countingnew::give_back(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    countingnew::give_back(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    countingnew::give_back(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    countingnew::give_back(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    countingnew::give_back(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    countingnew::give_back(block);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
