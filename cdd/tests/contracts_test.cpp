// The debug build stops at the kernel call that breaks a stated contract.
#include "cdd/cdd.h"
#include "cddtestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Makes a node at the level from (child, bound) pairs pushed on the
// reference stack.
node_* nodeOf(int level, const std::vector<std::pair<node_*, int32_t>>& pairs)
{
    // The position is kept as an index, which stays valid if a push makes the stack grow.
    size_t start = cdd_refstacktop;
    for (const auto& [child, bound] : pairs)
        cdd_push(child, bound);
    node_* n = cdd_make_cdd_node(level, &cdd_refstack[start], static_cast<int>(pairs.size()));
    cdd_refstacktop = start;
    return n;
}

TEST(CddContracts, BrokenCallsStopInTheDebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of the release build";
#endif
    // The threadsafe style starts the test program anew for each death, so the child process runs
    // this test from the top and sets up its own package.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedPackage package(3);
    const int boolean = cdd_add_bddvar(1);
    // Level 2 is the last clock pair of three clocks; the boolean variable comes after it, on
    // level 3.
    cdd deep(nodeOf(2, {{cddfalse, 4}, {cddtrue, CDD_INFINITY}}));
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* check; // the failed assertion
    };
    const Case cases[] = {
        {"level beyond the count", [] { cdd_get_levelinfo(cdd_levelcnt); }, "level < cdd_levelcnt"},
        {"bounds not increasing",
         [] {
             nodeOf(0, {{cddfalse, 5}, {cddtrue, 3}, {cddfalse, CDD_INFINITY}});
         },
         "wellFormedPairs"},
        {"last bound finite",
         [] {
             nodeOf(0, {{cddfalse, 5}, {cddtrue, 9}});
         },
         "wellFormedPairs"},
        {"equal neighbouring children",
         [] {
             nodeOf(0, {{cddtrue, 5}, {cddtrue, CDD_INFINITY}});
         },
         "wellFormedPairs"},
        {"first child complemented",
         [&] {
             // The complement mark on a first child is excluded so that a set and its complement
             // share one node and differ only in the handle.
             nodeOf(0, {{cdd_neg(deep), 5}, {cddtrue, CDD_INFINITY}});
         },
         "wellFormedPairs"},
        {"child on a level above",
         [&] {
             // deep is itself on level 2, so a child on the parent's own level is refused too.
             nodeOf(2, {{cddfalse, 1}, {deep, CDD_INFINITY}});
         },
         "wellFormedPairs"},
        {"clock pair node on a boolean level",
         [&] {
             nodeOf(boolean, {{cddfalse, 1}, {cddtrue, CDD_INFINITY}});
         },
         "isLevelOf"},
        {"boolean node on a clock pair level", [] { cdd_make_bdd_node(0, cddfalse, cddtrue); },
         "isLevelOf"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(c.call(), c.check) << c.what;
    }
    // The broken calls ran in child processes, so the package here is intact, and the same deep is
    // accepted under a node of level 0.
    cdd fine(nodeOf(0, {{cddfalse, 1}, {deep, CDD_INFINITY}}));
    EXPECT_FALSE(cdd_isterminal(fine.handle()));
}

} // namespace
