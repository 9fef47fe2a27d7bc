/*
 * Checks the message handling shared by three exception classes: printf-style formatting, the cut
 * at 255 characters, and reading the text through std::exception. The tests are typed, so each one
 * runs once for each class in ExceptionClasses.
 */
#include "verifier/model/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

template <class E>
class ExceptionMessage : public testing::Test
{ };

using ExceptionClasses = testing::Types<Bug, RuntimeError, CannotEvaluateExpression>;
TYPED_TEST_SUITE(ExceptionMessage, ExceptionClasses);

// A text of the given length whose characters tell their position, so a
// cut in the wrong place shows.
std::string numberedText(size_t length)
{
    std::string text;
    // The letters repeat every 26 positions, so a message shifted by a few characters differs from
    // the expected prefix.
    for (size_t k = 0; k < length; ++k)
        text.push_back(static_cast<char>('a' + k % 26));
    return text;
}

TYPED_TEST(ExceptionMessage, IsCutAfter255CharactersAndTerminated)
{
    struct Case
    {
        size_t length;
        size_t kept;
    };
    // The lengths sit on both sides of the limit: 255 is kept whole, while 256 loses one
    // character.
    for (const Case c :
         {Case{0, 0}, Case{254, 254}, Case{255, 255}, Case{256, 255}, Case{300, 255}}) {
        const std::string text = numberedText(c.length);
        const TypeParam error("%s", text.c_str());
        EXPECT_EQ(std::strlen(error.what()), c.kept) << "length " << c.length;
        EXPECT_EQ(std::string(error.what()), text.substr(0, c.kept)) << "length " << c.length;
    }
}

TYPED_TEST(ExceptionMessage, SubstitutesArguments)
{
    EXPECT_STREQ(TypeParam("Array index out of range at line %d", 12).what(),
                 "Array index out of range at line 12");
    // The percent sign inside an argument is copied as it stands, since only the format string is
    // scanned.
    EXPECT_STREQ(TypeParam("Cannot normalise %s", "x % 3 == 1").what(),
                 "Cannot normalise x % 3 == 1");
    // The fixed text goes through the formatter too: "%%" is one percent sign.
    EXPECT_STREQ(TypeParam("100%% sure").what(), "100% sure");
}

TYPED_TEST(ExceptionMessage, CopiesKeepTheMessageAndCatchAsStandardException)
{
    try {
        throw TypeParam("value %d of %s", -7, "x");
    } catch (const std::exception& caught) {
        // Reads the text through the base class reference, so what() must be overridden there.
        EXPECT_STREQ(caught.what(), "value -7 of x");
        return;
    }
    FAIL() << "not caught as std::exception";
}

} // namespace
