// The runner reports a failing transcript at the line that expects the
// first byte the server got wrong and at the request whose reply holds it:
// lines are counted with comments and blank lines, "<|" lines add no line
// break, and output past the expected end belongs to the last request.

#include <gtest/gtest.h>

#include "transcript.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Requests begin at lines 4, 8, 14 and 20.
const char* const session = "# A session.\n"    // 1
                            "< ok\n"            // 2
                            "< .\n"             // 3
                            "> version\n"       // 4
                            "< ok\n"            // 5
                            "< V 1..0.\n"       // 6
                            "\n"                // 7
                            "> setOptions\n"    // 8
                            "> trace 1\n"       // 9
                            "> .\n"             // 10
                            "< ok\n"            // 11
                            "< .\n"             // 12
                            "# The property.\n" // 13
                            "> modelCheck\n"    // 14
                            "> E<> P.B\n"       // 15
                            "> .\n"             // 16
                            "< ok\n"            // 17
                            "< T\n"             // 18
                            "<| -1 0 \\n\n"     // 19
                            "> quit\n";         // 20

const std::string expected = "ok\n.\nok\nV 1..0.\nok\n.\nok\nT\n-1 0 \n";

// A parse failure is recorded with the parser's message, but the caller goes on with whatever the
// transcript holds: the ASSERT macros need a void function and cannot stand here.
e2e::Transcript read(const std::string& text)
{
    std::istringstream in(text);
    e2e::Transcript t;
    std::string error;
    EXPECT_TRUE(e2e::parseTranscript(in, "dir/session.t", t, error)) << error;
    return t;
}

// Swaps the first occurrence. The text must contain it, since replace throws std::out_of_range
// when handed npos.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct DifferenceCase
{
    const char* what;
    std::string received;
    int line;
    size_t request;
};

TEST(TranscriptDifference, NamesTheLineAndTheRequest)
{
    const e2e::Transcript t = read(session);
    ASSERT_EQ(t.output, expected);
    ASSERT_EQ(t.requestLines, (std::vector<int>{4, 8, 14, 20}));
    const std::vector<DifferenceCase> cases = {
        {"a verdict in the third reply", replaced(expected, "T\n", "F\n"), 18, 3},
        {"a line without its break", replaced(expected, "-1 0 ", "-1 1 "), 19, 3},
        {"the greeting", "error\n", 2, 0},
        {"output that stops inside the second reply", "ok\n.\nok\nV 1..0.\nok\n", 12, 2},
        {"nothing at all", "", 2, 0},
        {"output past the end", expected + "ok\n", 19, 4},
    };
    for (const DifferenceCase& c : cases) {
        const auto difference = e2e::firstDifference(t, c.received);
        ASSERT_TRUE(difference) << c.what;
        EXPECT_EQ(difference->line, c.line) << c.what;
        EXPECT_EQ(difference->request, c.request) << c.what;
    }
    EXPECT_FALSE(e2e::firstDifference(t, expected));
}

TEST(TranscriptDifference, ReportStartsWithThePlaceAndShowsBothTexts)
{
    const e2e::Transcript t = read(session);
    const std::string received = replaced(expected, "T\n", "F\n");
    const std::string report =
        e2e::describeDifference(t, "dir/session.t", *e2e::firstDifference(t, received), received);
    // Byte offsets count from 0. The texts shown are those of reply 3 alone, with a line break
    // written as \n and followed by a real one.
    EXPECT_EQ(report,
              "dir/session.t:18: the output differs at byte 24, in the reply to request 3 "
              "(sent from line 14)\n"
              "--- expected\nok\\n\nT\\n\n-1 0 \\n\n"
              "--- received\nok\\n\nF\\n\n-1 0 \\n\n");
}

} // namespace
