/*
 * Pins down the text primitives that handlers build on: writing blocks and vectors, reading
 * integers and booleans, spooling a body and reading a line of limited length. The stream
 * functions work on std::cin and std::cout, so those tests wrap each call in a StdioRedirect; the
 * two value readers take their argument directly. The last test covers message length in the error
 * classes.
 */
#include "server/protocolerror.h"
#include "server/tests/stdio_redirect.h"
#include "server/textio.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

TEST(TextPrimitives, BlocksDoubleFullStops)
{
    struct Case
    {
        std::string text, block;
    };
    // Each full stop in the text is doubled and ".\n" closes the block, so "x\ny." ends in three
    // stops: two for its own and one for the end.
    for (const Case& c : {Case{"a.b", "a..b.\n"}, Case{"", ".\n"}, Case{"x\ny.", "x\ny...\n"}}) {
        StdioRedirect io("");
        writeBlock(c.text);
        EXPECT_EQ(io.output(), c.block) << c.text;
    }
}

TEST(TextPrimitives, Vectors)
{
    {
        StdioRedirect io("");
        writeVector({"x", "y"});
        EXPECT_EQ(io.output(), "x y .\n");
    }
    {
        StdioRedirect io("");
        writeVector({});
        EXPECT_EQ(io.output(), ".\n");
    }
}

TEST(TextPrimitives, IntegerReader)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Leading blanks and a sign are accepted and text after the digits is ignored. Numbers too
    // large for int are clamped to its limits instead of refused.
    for (const Case& c : {Case{" 12ab", 12}, Case{"-3", -3}, Case{"+7 9", 7}, Case{"\t 0", 0},
                          Case{"99999999999", INT_MAX}, Case{"-99999999999", INT_MIN}}) {
        EXPECT_EQ(getInteger(c.text), c.value) << c.text;
    }
    // A digit must follow the sign directly, so "- 3" fails although blanks before the sign are
    // fine.
    for (const char* bad : {"", "   ", "abc", "- 3", "+", "x12"}) {
        try {
            getInteger(bad);
            // Reached only if nothing was thrown; otherwise the missing exception would go
            // unnoticed.
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ProtocolError& e) {
            EXPECT_STREQ(e.what(), "Bad integer value");
        }
    }
}

TEST(TextPrimitives, BoolReader)
{
    EXPECT_TRUE(getBool('T'));
    EXPECT_TRUE(getBool('1'));
    EXPECT_FALSE(getBool('F'));
    EXPECT_FALSE(getBool('0'));
    // Only the capital letters count, so 't' is refused.
    for (char bad : {'y', 't', ' ', '\0'}) {
        try {
            getBool(bad);
            ADD_FAILURE() << "accepted " << int(bad);
        } catch (const ProtocolError& e) {
            EXPECT_STREQ(e.what(), "Protocol violation: T, F, 0 or 1 expected");
        }
    }
}

TEST(TextPrimitives, SpoolToTempEndsAtLoneFullStop)
{
    struct Case
    {
        std::string input;
        bool found;
        std::string body;
        std::string rest;
    };
    // Carriage returns are dropped from the body, and only a line that is exactly "." ends it.
    // Input after that line stays unread for the next command.
    const Case cases[] = {
        {"line1\nline2\n.\nnext\n", true, "line1\nline2\n", "next\n"},
        {"a\r\nb\r\n.\r\nnext", true, "a\nb\n", "next"},
        {".\nbody\n.\n", true, ".\nbody\n", ""}, // a first line "." does not end the body
        {"a.\n..\n.\n", true, "a.\n..\n", ""},
        {"unterminated\n", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        StdioRedirect io(c.input);
        std::ostringstream body;
        EXPECT_EQ(spoolToTemp(body), c.found) << c.input;
        // Without a terminator only the result is checked, not what was written or consumed.
        if (c.found) {
            EXPECT_EQ(body.str(), c.body) << c.input;
            EXPECT_EQ(io.rest(), c.rest) << c.input;
        }
    }
}

TEST(TextPrimitives, LimitedLineDropsTheRestOfALongLine)
{
    StdioRedirect io("0123456789abcdefghijXYZ\nshort\r\n");
    std::string line;
    // The limit of 18 keeps "0123456789abcdefgh"; "ijXYZ" is discarded up to the newline, so the
    // next call starts at "short". The carriage return is kept here.
    ASSERT_TRUE(readLimitedLine(line, 18));
    EXPECT_EQ(line, "0123456789abcdefgh");
    ASSERT_TRUE(readLimitedLine(line, 18));
    EXPECT_EQ(line, "short\r");
    EXPECT_FALSE(readLimitedLine(line, 18));
}

TEST(ProtocolErrors, MessagesAreCutTo255Characters)
{
    std::string longText(400, 'x');
    ProtocolError error("%s: Unknown command", longText.c_str());
    EXPECT_EQ(std::string(error.what()), longText.substr(0, 255));
    InputError input(longText.c_str());
    EXPECT_EQ(std::string(input.what()), longText.substr(0, 255));
    // The argument is inserted as plain text, so its own "%d" is not treated as a format.
    ProtocolError withPercent("%s", "100%d");
    EXPECT_STREQ(withPercent.what(), "100%d");
}
