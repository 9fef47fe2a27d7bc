/*
 * Tests how ErrorHandler turns a formatted message, the current position and the current path into
 * stored records, and how such records and a TypeException are printed. Position and path are set
 * beforehand and stay in force for later reports, so a script of steps covers how they interact,
 * including what clear leaves alone. The remaining tests take one rule at a time: separate lists
 * for errors and warnings, the length limit, literal treatment of arguments and the printed form
 * of a position.
 */
#include "modellang/error.h"
#include "modellang/typeexception.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ORKA::ErrorHandler;
using ORKA::position_t;

namespace {

// A path object whose text the test moves on between reports.
class MovingPath : public ORKA::XPath
{
public:
    std::string text;
    // Counts the requests for the path. It is mutable because get is const.
    mutable int asked = 0;
    std::string get() const override
    {
        ++asked;
        return text;
    }
};

struct Record
{
    int fl, fc, ll, lc;
    std::string xpath;
    std::string msg;
};

// Compares field by field and names the list and record index in each failure. The fatal size
// check leaves only this helper, not the calling test, and keeps the loop from indexing past the
// end of actual.
void expectRecords(const std::vector<ErrorHandler::error_t>& actual,
                   const std::vector<Record>& expected, const char* list)
{
    ASSERT_EQ(actual.size(), expected.size()) << list;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(std::string(list) + " record " + std::to_string(i));
        EXPECT_EQ(actual[i].first_line, expected[i].fl);
        EXPECT_EQ(actual[i].first_column, expected[i].fc);
        EXPECT_EQ(actual[i].last_line, expected[i].ll);
        EXPECT_EQ(actual[i].last_column, expected[i].lc);
        EXPECT_EQ(actual[i].xpath, expected[i].xpath);
        EXPECT_EQ(actual[i].msg, expected[i].msg);
    }
}

TEST(ErrorHandler, ScriptedPositionsAndPaths)
{
    enum Op { SET_PATH, SET_NO_PATH, SET_POSITION, SET_FOUR, MOVE_PATH, ERROR, WARNING, CLEAR };
    struct Step
    {
        // An operation reads only the fields it needs, so the others stay empty in the script.
        Op op;
        position_t position;
        std::string text; // new path text or message
    };
    // Declared before the handler, which is given its address, so it is destroyed after the
    // handler.
    MovingPath path;
    const std::vector<Step> script = {
        {ERROR, {}, "before anything"},
        {SET_POSITION, {1, 2, 1, 5}, ""},
        {ERROR, {}, "positioned"},
        {SET_PATH, {}, ""}, // resets the position
        {MOVE_PATH, {}, "/nta/declaration"},
        {WARNING, {}, "after path"},
        {SET_FOUR, {3, 4, 5, 6}, ""},
        {ERROR, {}, "both"},
        {MOVE_PATH, {}, "/nta/template[2]/declaration"},
        {ERROR, {}, "moved"}, // same position, the path's new text
        {CLEAR, {}, ""},      // keeps path and position
        {WARNING, {}, "after clear"},
        {ERROR, {}, "again"},
        {SET_NO_PATH, {}, ""},
        {ERROR, {}, "no path"},
    };
    // A single handler runs through the whole script, so each step builds on the position and path
    // left by the earlier ones.
    ErrorHandler handler;
    for (const Step& step : script) {
        switch (step.op) {
        case SET_PATH: handler.setCurrentPath(&path); break;
        case SET_NO_PATH: handler.setCurrentPath(nullptr); break;
        case SET_POSITION: handler.setCurrentPosition(step.position); break;
        case SET_FOUR:
            handler.setCurrentPosition(step.position.first_line, step.position.first_column,
                                       step.position.last_line, step.position.last_column);
            break;
        case MOVE_PATH: path.text = step.text; break;
        case ERROR: handler.handleError("%s", step.text.c_str()); break;
        case WARNING: handler.handleWarning("%s", step.text.c_str()); break;
        case CLEAR:
            // Checked before clear empties both lists. The record "moved" shows that the path text
            // is fetched when the report is made: the same path object gave "/nta/declaration" for
            // "both" a moment earlier.
            expectRecords(handler.getErrors(),
                          {{-1, -1, -1, -1, "", "before anything"},
                           {1, 2, 1, 5, "", "positioned"},
                           {3, 4, 5, 6, "/nta/declaration", "both"},
                           {3, 4, 5, 6, "/nta/template[2]/declaration", "moved"}},
                          "errors before clear");
            expectRecords(handler.getWarnings(),
                          {{-1, -1, -1, -1, "/nta/declaration", "after path"}},
                          "warnings before clear");
            handler.clear();
            EXPECT_FALSE(handler.hasErrors());
            EXPECT_FALSE(handler.hasWarnings());
            EXPECT_TRUE(handler.getErrors().empty());
            EXPECT_TRUE(handler.getWarnings().empty());
            break;
        }
    }
    // Removing the path resets the position just as setting one does: "again" still has 3, 4, 5,
    // 6, and "no path" is back to -1.
    expectRecords(
        handler.getErrors(),
        {{3, 4, 5, 6, "/nta/template[2]/declaration", "again"}, {-1, -1, -1, -1, "", "no path"}},
        "errors");
    expectRecords(handler.getWarnings(),
                  {{3, 4, 5, 6, "/nta/template[2]/declaration", "after clear"}}, "warnings");
    // One request per report made while the path was set.
    EXPECT_EQ(path.asked, 5);
}

TEST(ErrorHandler, WarningsNeverCountAsErrors)
{
    ErrorHandler handler;
    handler.handleWarning("%s", "Expression does not have any effect");
    EXPECT_FALSE(handler.hasErrors());
    EXPECT_TRUE(handler.hasWarnings());
    handler.handleError("%s", "e");
    EXPECT_TRUE(handler.hasErrors());
    EXPECT_EQ(handler.getWarnings().size(), 1u);
    EXPECT_EQ(handler.getErrors().size(), 1u);
}

TEST(ErrorHandler, MessagesAreCutTo255Characters)
{
    // The lengths surround the limit: 254 and 255 stay whole, and 256 is the first to lose a
    // character.
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 300u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        // For shorter texts, substr returns the whole string, so one expectation fits every
        // length.
        const std::string kept = text.substr(0, 255);
        ErrorHandler handler;
        handler.handleError("%s", text.c_str());
        handler.handleWarning("%s", text.c_str());
        EXPECT_EQ(handler.getErrors().back().msg, kept);
        EXPECT_EQ(handler.getWarnings().back().msg, kept);
        EXPECT_EQ(std::string(ORKA::TypeException("%s", text.c_str()).what()), kept);
    }
    // A long identifier inside a formatted message.
    const std::string name(300, 'n');
    ORKA::TypeException e("Duplicate definition of identifier %s", name.c_str());
    // The limit applies to the finished message, not to the argument: the fixed words take 35
    // characters, which leaves room for 220 of the 300 letters.
    const std::string expected = ("Duplicate definition of identifier " + name).substr(0, 255);
    EXPECT_EQ(std::string(e.what()), expected);
}

TEST(ErrorHandler, TextPassedAsArgumentStaysLiteral)
{
    // Formatting any of these a second time would show: "%%" would shrink to "%", and "%d%s%n"
    // would reach for arguments that do not exist.
    const char* texts[] = {"%d%s%n", "100% sure", "%", "%%"};
    for (const char* text : texts) {
        ErrorHandler handler;
        handler.handleError("%s", text);
        handler.handleWarning("%s", text);
        EXPECT_EQ(handler.getErrors()[0].msg, text);
        EXPECT_EQ(handler.getWarnings()[0].msg, text);
        EXPECT_STREQ(ORKA::TypeException("%s", text).what(), text);
    }
    ErrorHandler handler;
    // The counterpart: directives in the format itself are still filled in.
    handler.handleError("Unknown identifier: %s (%d)", "x", 7);
    EXPECT_EQ(handler.getErrors()[0].msg, "Unknown identifier: x (7)");
}

TEST(ErrorHandler, PrintedRecord)
{
    struct Case
    {
        ErrorHandler::error_t record;
        const char* text;
    };
    const Case cases[] = {
        {{3, 5, 3, 9, "/nta/declaration", "m"}, "m at /nta/declaration line 3 pos 5-8"},
        {{3, 5, 3, 6, "/p", "one wide"}, "one wide at /p line 3 pos 5"},
        {{3, 5, 3, 5, "", "empty"}, "empty at  line 3 pos 5"},
        {{2, 7, 4, 3, "", "multi"}, "multi at  line 2 pos 7 to line 4 pos 2"},
        {{-1, -1, -1, -1, "", "none"}, "none at  line -1 pos -1"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        out << c.record;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(TypeException, PrintedWithPrefix)
{
    std::ostringstream out;
    // The prefix is added only when printing; what() returns the bare message, as the comparisons
    // above rely on.
    out << ORKA::TypeException("Not a template: %s", "P");
    EXPECT_EQ(out.str(), "TypeException: Not a template: P");
}

} // namespace
