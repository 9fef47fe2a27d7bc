#include "base/FormattedException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FirstKind;
struct SecondKind;
using First = base::FormattedException<FirstKind>;
using Second = base::FormattedException<SecondKind>;

// Each kind is caught by its own handler only, whatever the order of the
// handlers: the callers tell their failures apart by type.
TEST(FormattedException, KindsAreCaughtByTheirOwnHandlerOnly)
{
    const auto kindOf = [](bool first) {
        try {
            if (first)
                throw First("first %d", 1);
            throw Second("second %d", 2);
        } catch (const Second& e) {
            return "second: " + std::string(e.what());
        } catch (const First& e) {
            return "first: " + std::string(e.what());
        }
    };
    EXPECT_EQ(kindOf(true), "first: first 1");
    EXPECT_EQ(kindOf(false), "second: second 2");
}

// A wide character that the C locale cannot write fails the format: the
// message is empty rather than what the formatter left half written.
TEST(FormattedException, AFailedFormatLeavesTheMessageEmpty)
{
    const wchar_t unwritable[] = {L'a', static_cast<wchar_t>(0x20ac), L'\0'};
    EXPECT_STREQ(First("before %ls after", unwritable).what(), "");
    EXPECT_STREQ(First("before %ls after", L"a").what(), "before a after");
}

} // namespace
