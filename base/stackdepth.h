#pragma once
// Recursion whose depth input drives (walks over expression trees, the
// regeneration of unsaved states) measures the room left on the stack of
// the thread it runs on, as compilers do, and refuses the input before the
// stack runs out: how large a stack a thread has depends on where it runs
// (the command loop sizes its stack to the address-space limit).

#include <cstddef>

namespace base {

// True when the calling frame lies within the reserve of the low end of
// this thread's stack. The reserve, a sixteenth of the stack and at least
// 512 KiB, is left for what runs below a guarded frame and for answering
// the refusal. The stack's extent is looked up on the thread's first call;
// a thread whose stack cannot be looked up is never refused.
bool stackNearlyExhausted();

// The bytes of the calling thread's stack that stackNearlyExhausted lets a
// recursion use (0 when the stack cannot be looked up).
std::size_t usableStackBytes();

} // namespace base
