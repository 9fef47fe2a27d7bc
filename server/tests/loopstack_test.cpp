/*
 * Checks the stack size chosen from an address space limit and the bytes in use: a quarter of what
 * is left, held between 64 and 1024 MiB, with limit 0 meaning none.
 */
#include "server/loopstack.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

} // namespace

TEST(LoopStack, SizedToTheAddressSpaceLimit)
{
    struct Case
    {
        const char* name;
        std::size_t limit;
        std::size_t used;
        // For 300000 KiB about 253 MiB are left, a quarter is about 63, so 64 results. A limit
        // below the use must not wrap round to a huge remainder.
        std::size_t stack;
    } cases[] = {
        {"no limit", 0, 40 * MiB, 1024 * MiB},
        {"a limit that leaves room for four times the largest", 4096 * MiB + 40 * MiB, 40 * MiB,
         1024 * MiB},
        {"a larger limit still", 64 * 1024 * MiB, 40 * MiB, 1024 * MiB},
        {"a quarter of what 900000 KiB leave", 900000 * std::size_t{1024}, 40 * MiB,
         (900000 * std::size_t{1024} - 40 * MiB) / 4},
        {"a quarter of what 600000 KiB leave", 600000 * std::size_t{1024}, 40 * MiB,
         (600000 * std::size_t{1024} - 40 * MiB) / 4},
        {"300000 KiB leave less than four times the smallest", 300000 * std::size_t{1024}, 40 * MiB,
         64 * MiB},
        {"never below the smallest", 200 * MiB, 40 * MiB, 64 * MiB},
        {"a limit below what is used", 30 * MiB, 40 * MiB, 64 * MiB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loopStackBytesFor(c.limit, c.used), c.stack) << c.name;
    }
}
