// The debug build stops at the call that breaks a stated contract of the
// model language's handles and containers.
#include "expression_fixture.h"
#include "modellang/inlinestack.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using namespace fixture;

// Every case runs in a child process that is expected to die, so the parent's sum and frame
// survive for the checks at the end.
TEST(ModelContracts, BrokenCallsStopInTheDebugBuild)
{
#ifdef NDEBUG
    // Without assert the broken calls would not stop, and the death checks would fail or run into
    // undefined behaviour. The skip also returns from the test.
    GTEST_SKIP() << "the checks are compiled out of the release build";
#endif
    // Runs each death check in a freshly started copy of the test program, not in a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const expression_t sum = binary(PLUS, num(1), num(2));
    frame_t frame = frame_t::createFrame();
    frame.addSymbol("x", type_t::INT, nullptr);
    // The indices sit right at the limit: sum has children 0 and 1, and frame holds one symbol.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"kind of the empty expression", [] { expression_t().getKind(); }},
        {"child beyond the children", [&] { sum[2]; }},
        {"child of a constant", [] { num(1).get(0); }},
        {"symbol beyond the frame", [&] { frame[1]; }},
        {"negative symbol index", [&] { frame.getSymbol(-1); }},
        {"name of the empty symbol", [] { symbol_t().getName(); }},
        {"top of an empty stack", [] { InlineStack<int, 4>().top(); }},
        {"pop of an empty stack", [] { InlineStack<int, 4>().pop(); }},
        {"last statement of an empty block", [] { BlockStatement(frame_t::createFrame()).back(); }},
    };
    for (const auto& [what, call] : cases) {
        EXPECT_DEATH(call(), "Assertion") << what;
    }
    // The last valid indices still work, so the checks are not off by one.
    EXPECT_EQ(sum[1].getValue(), 2);
    EXPECT_EQ(frame[0].getName(), "x");
}

} // namespace
