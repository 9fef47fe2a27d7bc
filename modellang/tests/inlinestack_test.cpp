#include "modellang/inlinestack.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using ORKA::InlineStack;

// Random pushes and takes across the inline/heap boundary against a vector.
TEST(InlineStack, LastInFirstOutAcrossTheSpill)
{
    InlineStack<int, 8> stack;
    std::vector<int> model;
    std::mt19937 random(5);
    for (int step = 0; step < 2000; ++step) {
        const bool push = model.empty() || (random() % 3 != 0 && model.size() < 40);
        if (push) {
            stack.push(step);
            model.push_back(step);
        } else {
            ASSERT_EQ(stack.top(), model.back());
            ASSERT_EQ(stack.take(), model.back());
            model.pop_back();
        }
        ASSERT_EQ(stack.size(), model.size());
        ASSERT_EQ(stack.empty(), model.empty());
    }
}

// A popped inline item is released at once, not when the stack dies.
TEST(InlineStack, PopReleasesTheItem)
{
    auto shared = std::make_shared<int>(1);
    InlineStack<std::shared_ptr<int>, 4> stack;
    stack.push(shared);
    stack.push(shared);
    EXPECT_EQ(shared.use_count(), 3);
    stack.pop();
    EXPECT_EQ(shared.use_count(), 2);
    std::shared_ptr<int> taken = stack.take();
    EXPECT_EQ(shared.use_count(), 2); // the one taken, held here
    taken.reset();
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
