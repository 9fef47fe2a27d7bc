#pragma once
// The size of the command loop's stack.

#include <cstddef>

constexpr std::size_t largestLoopStack = std::size_t{1} << 30;   // 1 GiB
constexpr std::size_t smallestLoopStack = std::size_t{64} << 20; // 64 MiB

/// The stack for an address-space limit of `limitBytes` (0: none) when the
/// process already uses `usedBytes` of address space: without a limit the
/// largest stack; under one a quarter of the room it leaves (the rest is
/// the heap's), within [smallestLoopStack, largestLoopStack].
std::size_t loopStackBytesFor(std::size_t limitBytes, std::size_t usedBytes);

/// loopStackBytesFor the process's own address-space limit (RLIMIT_AS)
/// and the address space it uses now (/proc/self/statm; 0 when unknown).
std::size_t loopStackBytes();
