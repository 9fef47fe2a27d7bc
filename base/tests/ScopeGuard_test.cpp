/*
 * Checks that a guard runs its action exactly once when its scope is left, by return or by
 * exception, unless it was dismissed.
 */
#include "base/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScopeGuard, RunsOnceWhenTheScopeEndsByReturnOrByException)
{
    int runs = 0;
    bool flag = true;
    auto leave = [&](bool fail) {
        flag = false;
        const base::ScopeGuard restore([&] {
            flag = true;
            ++runs;
        });
        if (fail)
            throw std::runtime_error("refused");
        EXPECT_FALSE(flag) << "not before the scope ends";
    };
    leave(false);
    EXPECT_TRUE(flag);
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(leave(true), std::runtime_error);
    EXPECT_TRUE(flag);
    EXPECT_EQ(runs, 2);
}

TEST(ScopeGuard, ADismissedGuardRunsNothing)
{
    int runs = 0;
    auto leave = [&](bool fail) {
        base::ScopeGuard onFailure([&] { ++runs; });
        if (fail)
            throw std::runtime_error("refused");
        // Dismissing comes last, after everything that may throw, so a failure before it still
        // runs the action.
        onFailure.dismiss();
    };
    leave(false);
    EXPECT_EQ(runs, 0);
    EXPECT_THROW(leave(true), std::runtime_error);
    // Each call makes its own guard, so the earlier dismissal has no effect here.
    EXPECT_EQ(runs, 1);
}

} // namespace
