/*
 * Exercises the parser from its tables up to its entry points: automaton sizes, token names,
 * printed positions, exceptions from builder callbacks, input from streams and the start token of
 * each mode. The parsing cases hand text to a builder that records every callback with its span,
 * then compare that trace, the error records and the result. Cases on the fixture begin with a
 * reset of the parser's static state, so a case that parses twice checks what the first parse
 * leaves behind. Spans have an exclusive end column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "modellang/parser.h"
#include "modellang/parserstate.h"
#include "modellang/typeexception.h"
#include "parserfixture.h"
#include "tracebuilder.h"

using namespace ORKA;
using ORKA::testing::Parsed;
using ORKA::testing::TraceBuilder;
using ORKA::testing::errorTexts;
using ORKA::testing::parse;
using ORKA::testing::parseWith;

namespace {

using Lines = std::vector<std::string>;
using Callbacks = ORKA::testing::ParserTest;
using Streams = ORKA::testing::ParserTest;
using EntryPoints = ORKA::testing::ParserTest;

// Pins the table sizes, so a grammar change that alters a count shows up here. The 123 terminals
// also bound the symbol loop of the next test.
TEST(Automaton, HasTheSizesOfTheLanguageDefinition)
{
    textparser::AutomatonSizes sizes = textparser::automatonSizes();
    EXPECT_EQ(sizes.productions, 383);
    EXPECT_EQ(sizes.terminals, 123);
    EXPECT_EQ(sizes.nonterminals, 129);
    EXPECT_EQ(sizes.states, 705);
}

TEST(Automaton, DisplayNamesFollowTheGeneratorsNumbering)
{
    // Our names differ from the generator's only where the wording of the
    // messages differs.
    const int ownWording[] = {0, 2, 117};
    // The three names with their own wording are checked by hand, as the loop below skips them.
    ASSERT_STREQ(textparser::tokenDisplayName(0), "$end");
    ASSERT_STREQ(textparser::tokenDisplayName(2), "$undefined");
    ASSERT_STREQ(textparser::tokenDisplayName(117), "'''");
    for (int symbol = 0; symbol < 123; ++symbol) {
        if (std::find(std::begin(ownWording), std::end(ownWording), symbol) != std::end(ownWording))
            continue;
        EXPECT_STREQ(textparser::tokenDisplayName(symbol), textparser::generatorTokenName(symbol))
            << symbol;
    }
    EXPECT_STREQ(textparser::tokenDisplayName(3), "T_ASSIGNMENT");
    EXPECT_STREQ(textparser::tokenDisplayName(122), "'\\n'");
    // Symbols run from 0 to 122; the first number past them gives a null pointer, not a
    // placeholder name.
    EXPECT_EQ(textparser::tokenDisplayName(123), nullptr);
}

// A character stands for itself as a token code, 0 means the end of the text, and a character that
// the language does not use, such as '#', falls to the undefined symbol.
TEST(Automaton, CharacterTokensMapToTheirSymbols)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {{'?', "'?'"}, {'&', "'&'"}, {'\'', "'''"},      {'\n', "'\\n'"},
                          {'{', "'{'"}, {0, "$end"},  {'#', "$undefined"}};
    for (const Case& c : cases)
        EXPECT_STREQ(textparser::tokenDisplayName(textparser::symbolOfToken(c.code)), c.name)
            << c.code;
}

TEST(Position, PrintsLineColumnAndLastColumn)
{
    struct Case
    {
        Position location;
        const char* text;
    };
    // The end column is exclusive but printed as the last column covered: 5 to 9 gives "1.5-8". A
    // span of one column, or of none, shows only its start. Over several lines the end line is
    // added, and an end at column 1 gives column 0, as in "3.9-4.0".
    const Case cases[] = {
        {{1, 5, 1, 6}, "1.5"},     {{1, 5, 1, 5}, "1.5"},     {{1, 5, 1, 9}, "1.5-8"},
        {{2, 3, 4, 7}, "2.3-4.6"}, {{3, 9, 4, 1}, "3.9-4.0"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        out << c.location;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST_F(Callbacks, TypeExceptionIsRecordedAtTheCallbackSpanAndTheParseGoesOn)
{
    TraceBuilder builder;
    builder.throwAt = "declVar";
    Parsed parsed = parseWith(builder, "int x, y; int z;", PART_DECLARATIONS);
    // The refusals are recorded as errors, yet the result stays 0, because the text itself is well
    // formed.
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.errors,
              (Lines{"declVar refused @1.5-1.6", "declVar refused @1.8-1.9",
                     "declVar refused @1.15-1.16"}));
    // The builder saw the same spans; the declarations were closed.
    EXPECT_EQ(parsed.trace,
              (Lines{"typeName(0, int, 0) @1.1-1.4", "declVar(x, 0, false) @1.5-1.6",
                     "declVar(y, 0, false) @1.8-1.9", "declVarEnd() @1.1-1.10",
                     "typeName(0, int, 0) @1.11-1.14", "declVar(z, 0, false) @1.15-1.16",
                     "declVarEnd() @1.10-1.17"}));
}

TEST_F(Callbacks, TwoCallbacksOfOneActionHaveTheirOwnWrapping)
{
    // The parameter's declParameter and declParameterEnd are wrapped apart.
    TraceBuilder builder;
    builder.throwAt = "declParameter";
    Parsed parsed = parseWith(builder, "int a", PART_PARAMETERS);
    // For parameters the result is their number, not a success code, and the refused one still
    // counts.
    EXPECT_EQ(parsed.result, 1);
    EXPECT_EQ(parsed.errors, Lines{"declParameter refused @1.1-1.6"});
    EXPECT_EQ(parsed.trace.back(), "declParameterEnd() @1.1-1.6");
}

TEST_F(Callbacks, OtherExceptionsLeaveTheParseAndTheNextParseWorks)
{
    TraceBuilder failing;
    failing.throwOtherAt = "exprId";
    ErrorHandler handler;
    // An exception that is not a TypeException ends the parse at once: the trace stops at exprId
    // and the addition is never reported.
    EXPECT_THROW(parseQOL("1 + x", &failing, &handler, true, PART_EXPRESSION), std::runtime_error);
    EXPECT_EQ(failing.trace, (Lines{"exprNat(1) @1.1-1.2", "exprId(x) @1.5-1.6"}));

    // The second parse starts again at 1.1 and carries over no error, so the aborted one leaves
    // nothing behind that disturbs it.
    Parsed next = parse("y", PART_EXPRESSION);
    EXPECT_EQ(next.result, 0);
    EXPECT_EQ(next.trace, Lines{"exprId(y) @1.1-1.2"});
    EXPECT_TRUE(next.errors.empty());
}

// A refused declaration becomes an error record, but here even a TypeException reaches the caller
// and the handler stays empty.
TEST_F(Callbacks, PropertyAndQuitAreMadeOutsideTheHandler)
{
    TraceBuilder refusing;
    refusing.throwAt = "property";
    ErrorHandler handler;
    EXPECT_THROW(parseProperty("E<> x", &refusing, &handler), TypeException);
    EXPECT_FALSE(handler.hasErrors());

    TraceBuilder failing;
    failing.throwOtherAt = "quit";
    ErrorHandler other;
    EXPECT_THROW(parseProperty("quit", &failing, &other), std::runtime_error);
}

TEST_F(Callbacks, PropertyCarriesNoNewPosition)
{
    TraceBuilder builder;
    ErrorHandler handler;
    ASSERT_EQ(parseProperty("A[] x", &builder, &handler), 0);
    // The property entry has no "@" part, unlike the identifier before it: it comes without a span
    // of its own.
    ASSERT_EQ(builder.trace, (Lines{"exprId(x) @1.5-1.6", "property(AG, 1)"}));
    // A record made now carries the position set for exprId.
    handler.handleError("%s", "probe");
    EXPECT_EQ(errorTexts(handler), Lines{"probe @1.5-1.6"});
}

TEST_F(Callbacks, ErrorHandlerIsHandedToTheBuilderBeforeTheFirstCallback)
{
    TraceBuilder builder;
    ErrorHandler handler;
    // Even an empty text, which holds nothing to declare, must lead to the handover.
    parseQOL("", &builder, &handler, true, PART_DECLARATIONS);
    EXPECT_EQ(builder.handler(), &handler);
}

// Writes `text` to a temporary stream, rewound.
FILE* streamOf(const std::string& text)
{
    // The caller closes the stream, which also removes the temporary file.
    FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    // Writing leaves the position at the end, where the parser would find nothing to read.
    std::rewind(stream);
    return stream;
}

TEST_F(Streams, ModelFromAStreamIsAWholeModel)
{
    FILE* stream = streamOf("int x;\nsystem P;");
    TraceBuilder builder;
    ErrorHandler handler;
    int result = parseQOL(stream, &builder, &handler, true);
    std::fclose(stream);
    EXPECT_EQ(result, 0);
    // The second line starts again at column 1, which puts P at 2.8. The end of done() at 2.10
    // lies just behind the semicolon, the ninth character of that line.
    EXPECT_EQ(builder.trace,
              (Lines{"typeName(0, int, 0) @1.1-1.4", "declVar(x, 0, false) @1.5-1.6",
                     "declVarEnd() @1.1-1.7", "process(P) @2.8-2.9", "done() @1.1-2.10"}));
}

TEST_F(Streams, LongStreamIsReadAcrossBufferRefills)
{
    // About 60 KB: several refills of the 16384-byte window.
    std::string text;
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        text += "int v" + std::to_string(i) + ";\n";
    text += "system P;";
    FILE* stream = streamOf(text);
    TraceBuilder builder;
    ErrorHandler handler;
    int result = parseQOL(stream, &builder, &handler, true);
    std::fclose(stream);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(handler.getErrors().empty());
    // Three callbacks for each declaration, then process and done: 15002 in all.
    ASSERT_EQ(builder.trace.size(), 3u * count + 2);
    EXPECT_EQ(builder.trace[3 * 4321 + 1], "declVar(v4321, 0, false) @4322.5-4322.10");
    EXPECT_EQ(builder.trace.back(), "done() @1.1-5001.10");
}

TEST_F(Streams, PropertiesFromAStream)
{
    FILE* stream = streamOf("E<> x\nA<> y\n");
    TraceBuilder builder;
    ErrorHandler handler;
    int result = parseProperty(stream, &builder, &handler);
    std::fclose(stream);
    EXPECT_EQ(result, 0);
    // A line break ends a property at this entry point, so two lines give two property callbacks.
    EXPECT_EQ(
        builder.trace,
        (Lines{"exprId(x) @1.5-1.6", "property(EF, 1)", "exprId(y) @2.5-2.6", "property(AF, 2)"}));
}

TEST_F(Streams, ReadFailureReachesTheCallerAndTheNextParseStillWorks)
{
    // Reading a directory fails on the first refill.
    FILE* stream = std::fopen(".", "r");
    // Stops the test here, since the calls below need an open stream.
    ASSERT_NE(stream, nullptr);
    TraceBuilder builder;
    ErrorHandler handler;
    std::string message;
    try {
        // If nothing is thrown, the message stays empty and the comparison below fails. Catching
        // here also lets the stream be closed in either case.
        parseProperty(stream, &builder, &handler);
    } catch (const TypeException& fatal) {
        message = fatal.what();
    }
    std::fclose(stream);
    EXPECT_EQ(message, "input in flex scanner failed");
    // The failure reaches the caller as an exception only and leaves no error record.
    EXPECT_TRUE(handler.getErrors().empty());

    Parsed next = parse("x + 1", PART_EXPRESSION);
    EXPECT_EQ(next.result, 0);
    EXPECT_TRUE(next.errors.empty());
    EXPECT_EQ(next.trace.size(), 3u);
}

// Only the names of the buffer routines change, from "yy_" to "orka__"; the other messages must
// pass through untouched.
TEST(ScannerFatalMessages, BufferRoutinesAreNamedWithTheParsersPrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"out of dynamic memory in yy_create_buffer()",
         "out of dynamic memory in orka__create_buffer()"},
        {"out of dynamic memory in yy_scan_buffer()",
         "out of dynamic memory in orka__scan_buffer()"},
        {"out of dynamic memory in yy_scan_bytes()", "out of dynamic memory in orka__scan_bytes()"},
        {"bad buffer in yy_scan_bytes()", "bad buffer in orka__scan_bytes()"},
        {"input in flex scanner failed", "input in flex scanner failed"},
        {"fatal error - scanner input buffer overflow",
         "fatal error - scanner input buffer overflow"},
        {"fatal flex scanner internal error--end of buffer missed",
         "fatal flex scanner internal error--end of buffer missed"},
        {"fatal flex scanner internal error--no action found",
         "fatal flex scanner internal error--no action found"},
        {"flex scanner jammed", "flex scanner jammed"},
    };
    for (const auto& [generated, shown] : cases)
        EXPECT_STREQ(textparser::scannerFatalMessage(generated), shown) << generated;
}

TEST_F(EntryPoints, EveryModeHasItsStartToken)
{
    // The same text read in each mode that accepts it, new and old syntax.
    struct Case
    {
        qol_part_t part;
        bool newSyntax;
        const char* text;
        int result;
        size_t callbacks;
    };
    // The last two columns are the result and the number of callbacks. A whole model has one
    // callback more than its system part, because done() follows. Two parameters give the result 2
    // in either syntax, but six callbacks when each names its type and four when they share one.
    const Case cases[] = {
        {PART_SYSTEM_TEXT, true, "system P;", 0, 2},
        {PART_SYSTEM_TEXT, false, "system P;", 0, 2},
        {PART_DECLARATIONS, true, "int x;", 0, 3},
        {PART_DECLARATIONS, false, "int x;", 0, 3},
        {PART_LOCAL_DECLARATIONS, true, "int x;", 0, 3},
        {PART_LOCAL_DECLARATIONS, false, "int x;", 0, 3},
        {PART_INSTANTIATION, true, "P = T();", 0, 2},
        {PART_INSTANTIATION, false, "P = T();", 0, 2},
        {PART_SYSTEM, true, "system P;", 0, 1},
        {PART_SYSTEM, false, "system P;", 0, 1},
        {PART_PARAMETERS, true, "int a, int b", 2, 6},
        {PART_PARAMETERS, false, "int a, b", 2, 4},
        {PART_INVARIANT, true, "x", 0, 1},
        {PART_INVARIANT, false, "x", 0, 1},
        {PART_SELECT, true, "i : int", 0, 2},
        {PART_SELECT, false, "i : int", 0, 2},
        {PART_GUARD, true, "x", 0, 2},
        {PART_GUARD, false, "x", 0, 2},
        {PART_SYNC, true, "c!", 0, 2},
        {PART_SYNC, false, "c!", 0, 2},
        {PART_ASSIGN, true, "x", 0, 2},
        {PART_ASSIGN, false, "x", 0, 2},
        {PART_EXPRESSION, true, "x", 0, 1},
        {PART_EXPRESSION, false, "x", 0, 1},
        {PART_PROPERTY, true, "A[] x", 0, 2},
    };
    for (const Case& c : cases) {
        // Mode and syntax are streamed into each check, since a failure in the loop would not
        // otherwise say which row it belongs to.
        Parsed parsed = parse(c.text, c.part, c.newSyntax);
        EXPECT_EQ(parsed.result, c.result) << c.part << " " << c.newSyntax;
        EXPECT_TRUE(parsed.errors.empty()) << c.part << " " << c.newSyntax << ": "
                                           << (parsed.errors.empty() ? "" : parsed.errors[0]);
        EXPECT_EQ(parsed.trace.size(), c.callbacks) << c.part << " " << c.newSyntax;
    }
}

TEST_F(EntryPoints, PropertyModeOfTheModelEntryPointUsesTheModelSyntax)
{
    // Line breaks are no tokens there, so two lines make one malformed text.
    Parsed parsed = parse("E<> a\nE<> b", PART_PROPERTY);
    EXPECT_EQ(parsed.result, -1);
    EXPECT_EQ(parsed.errors, Lines{"syntax error, unexpected T_EF, expecting $end @2.1-2.4"});
}

TEST_F(EntryPoints, SetStartTokenIgnoresUnknownModes)
{
    // The start token is a global that outlives the call, so it is cleared first and again at the
    // end. The value 40 is no mode and must leave the token as the last valid call set it; the two
    // syntaxes must choose different tokens.
    textparser::syntax_token = 0;
    setStartToken(PART_GUARD, false);
    int guardToken = textparser::syntax_token;
    EXPECT_NE(guardToken, 0);
    setStartToken(static_cast<qol_part_t>(40), true);
    EXPECT_EQ(textparser::syntax_token, guardToken);
    setStartToken(PART_GUARD, true);
    EXPECT_NE(textparser::syntax_token, guardToken);
    textparser::syntax_token = 0;
}

} // namespace
