/*
 * Tests the tokenizer of the modelling language on its own, without the grammar, and then the
 * keyword lookup behind it. A helper points the scanner's globals at a local error handler and a
 * builder, pulls tokens until the end token, and renders each as text with its location, so a test
 * compares plain string lists. Tables of cases drive this helper under new, old and property
 * syntax, since the same word or operator may give different tokens in each. Separate sequences
 * check what carries over between scans, what the builder is asked about type names, and how
 * overlong identifiers are cut. The last tests skip the scanner and query the keyword table
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/grammar.hh"
#include "modellang/keywords.h"
#include "modellang/parser.h"
#include "modellang/parserstate.h"
#include "parserfixture.h"
#include "tracebuilder.h"

using namespace ORKA;
using namespace ORKA::textparser;
using ORKA::testing::TraceBuilder;
using ORKA::testing::errorTexts;
using ORKA::testing::positionText;

namespace {

// The two model values pair a syntax generation with the model bit, while PROP stands alone. The
// choice decides which keywords are live: `deadlock` is a token under PROP but becomes the
// identifier `_deadlock` under NEW.
constexpr int NEW = SYNTAX_NEW | SYNTAX_MODEL;
constexpr int OLD = SYNTAX_OLD | SYNTAX_MODEL;
constexpr int PROP = SYNTAX_PROPERTY;

struct Scan
{
    std::vector<std::string> tokens; // "NAME(value) @location", "$end" last
    std::vector<std::string> errors;
    std::vector<std::string> warnings; // "message @location"
};

// Runs the scanner alone over `text` with the given syntax value.
Scan scan(int syntaxValue, const char* text, TraceBuilder& builder)
{
    // The handler lives only for this call, yet the scanner reaches it through a global pointer.
    // That pointer therefore has to be cleared before returning.
    ErrorHandler handler;
    syntax = syntaxValue;
    syntax_token = 0;
    ch = &builder;
    errorHandler = &handler;
    last_loc_set = false;
    orka_lloc = Position{1, 1, 1, 1};
    beginText(text);
    Scan result;
    for (;;) {
        int token = orka_lex();
        // From here to the end of the loop body this name hides the parameter, which beginText has
        // already been given. The token code has to be turned into a grammar symbol before its
        // display name can be looked up.
        std::string text = tokenDisplayName(symbolOfToken(token));
        // The value is read only for tokens that carry one, and the token kind selects the member:
        // `string` for names and `number` for T_NAT. Other tokens print their name alone.
        if (token == T_ID || token == T_TYPENAME)
            text += std::string("(") + orka_lval.string + ")";
        else if (token == T_NAT)
            text += "(" + std::to_string(orka_lval.number) + ")";
        // The last column is the one after the final character, so `x` at the start of the text
        // prints as `@1.1-1.2`.
        text += " @" +
            positionText(orka_lloc.first_line, orka_lloc.first_column, orka_lloc.last_line,
                         orka_lloc.last_column);
        // Pushing before the test for token 0 makes the end token part of the list. The result
        // therefore holds at least `$end`, which callers that index or pop the list rely on.
        result.tokens.push_back(text);
        if (token == 0)
            break;
    }
    endInput();
    result.errors = errorTexts(handler);
    for (const ErrorHandler::error_t& w : handler.getWarnings())
        result.warnings.push_back(
            w.msg + " @" + positionText(w.first_line, w.first_column, w.last_line, w.last_column));
    // Both globals point at objects that can die soon after: the handler when this function
    // returns, the builder when its owner's scope ends. Clearing them leaves no dangling pointers
    // for later code.
    ch = nullptr;
    errorHandler = nullptr;
    return result;
}

// Shorthand for cases that neither preset type names nor look at the builder's queries. The
// builder is a temporary of this call, so nothing it recorded can be read afterwards.
Scan scan(int syntaxValue, const char* text)
{
    TraceBuilder builder;
    return scan(syntaxValue, text, builder);
}

// One row of the token table. `tokens` includes the closing `$end`, and `errors` is empty where
// the text should scan without complaint.
struct TokenCase
{
    const char* name;
    int syntax;
    const char* text;
    std::vector<std::string> tokens;
    std::vector<std::string> errors;
};

class TokenDump : public ORKA::testing::ParserCaseTest<TokenCase>
{ };
using ScannerSequences = ORKA::testing::ParserTest;

// Whole lists are compared, so a missing, extra or reordered token fails the case. Warnings are
// not compared here: LongIdentifierCut expects no errors although its name is shortened, and the
// warning itself is checked in LongIdentifiers.
TEST_P(TokenDump, TokensValuesAndLocations)
{
    const TokenCase& c = GetParam();
    Scan result = scan(c.syntax, c.text);
    EXPECT_EQ(result.tokens, c.tokens);
    EXPECT_EQ(result.errors, c.errors);
}

// 63 is the longest identifier kept and 70 is clearly past it. Constants in one file are
// initialized in order of definition, so these must stay above the strings built from them further
// down.
const std::string LONG70(70, 'v');
const std::string LONG63(63, 'v');

// Expected locations can be worked out by hand. In `a-->b--c->d-e` the arrow `-->` starts at
// column 2 and is three characters long, giving `@1.2-1.5`. A tab or a single byte above ASCII
// counts as one column. `$end` takes the location of the last piece matched, even a skipped one:
// after `x  \t` it spans the blanks, `@1.2-1.5`. Line ends yield no token in model text, but a run
// of them becomes one `'\n'` token in properties. Keywords of another syntax come back as
// identifiers with a leading underscore.
INSTANTIATE_TEST_SUITE_P(
    Scanner, TokenDump,
    ::testing::Values(
        TokenCase{"Declaration",
                  NEW,
                  "x = 5;",
                  {"T_ID(x) @1.1-1.2", "T_ASSIGNMENT @1.3-1.4", "T_NAT(5) @1.5-1.6", "';' @1.6-1.7",
                   "$end @1.6-1.7"},
                  {}},
        TokenCase{"NewSyntaxGating",
                  NEW,
                  "select quit deadlock init const",
                  {"T_SELECT @1.1-1.7", "T_ID(_quit) @1.8-1.12", "T_ID(_deadlock) @1.13-1.21",
                   "T_INIT @1.22-1.26", "T_CONST @1.27-1.32", "$end @1.27-1.32"},
                  {}},
        TokenCase{"OldSyntaxGating",
                  OLD,
                  "select const typedef state",
                  {"T_ID(_select) @1.1-1.7", "T_OLDCONST @1.8-1.13", "T_ID(_typedef) @1.14-1.21",
                   "T_STATE @1.22-1.27", "$end @1.22-1.27"},
                  {}},
        TokenCase{"PropertyGating",
                  PROP,
                  "init const deadlock quit and chan_priority",
                  {"T_ID(_init) @1.1-1.5", "T_ID(_const) @1.6-1.11", "T_DEADLOCK @1.12-1.20",
                   "T_QUIT @1.21-1.25", "T_KW_AND @1.26-1.29", "T_ID(_chan_priority) @1.30-1.43",
                   "$end @1.30-1.43"},
                  {}},
        TokenCase{"KeywordsAreCaseSensitive",
                  NEW,
                  "While IF",
                  {"T_ID(While) @1.1-1.6", "T_ID(IF) @1.7-1.9", "$end @1.7-1.9"},
                  {}},
        TokenCase{"LongestMatchArrows",
                  NEW,
                  "a-->b--c->d-e",
                  {"T_ID(a) @1.1-1.2", "T_LEADSTO @1.2-1.5", "T_ID(b) @1.5-1.6",
                   "T_DECREMENT @1.6-1.8", "T_ID(c) @1.8-1.9", "T_ARROW @1.9-1.11",
                   "T_ID(d) @1.11-1.12", "T_MINUS @1.12-1.13", "T_ID(e) @1.13-1.14",
                   "$end @1.13-1.14"},
                  {}},
        TokenCase{"LongestMatchShifts",
                  NEW,
                  "<<= << <= <? < >>= >? >= == != ! :=",
                  {"T_ASSLSHIFT @1.1-1.4", "T_LSHIFT @1.5-1.7", "T_LEQ @1.8-1.10",
                   "T_MIN @1.11-1.13", "T_LT @1.14-1.15", "T_ASSRSHIFT @1.16-1.19",
                   "T_MAX @1.20-1.22", "T_GEQ @1.23-1.25", "T_EQ @1.26-1.28", "T_NEQ @1.29-1.31",
                   "T_EXCLAM @1.32-1.33", "T_ASSIGNMENT @1.34-1.36", "$end @1.34-1.36"},
                  {}},
        TokenCase{"CompoundAssignments",
                  NEW,
                  "+= -= *= /= %= |= &= ^=",
                  {"T_ASSPLUS @1.1-1.3", "T_ASSMINUS @1.4-1.6", "T_ASSMULT @1.7-1.9",
                   "T_ASSDIV @1.10-1.12", "T_ASSMOD @1.13-1.15", "T_ASSOR @1.16-1.18",
                   "T_ASSAND @1.19-1.21", "T_ASSXOR @1.22-1.24", "$end @1.22-1.24"},
                  {}},
        TokenCase{"Operators",
                  NEW,
                  "+-*/%|&^||&&++",
                  {"T_PLUS @1.1-1.2", "T_MINUS @1.2-1.3", "T_MULT @1.3-1.4", "T_DIV @1.4-1.5",
                   "T_MOD @1.5-1.6", "T_OR @1.6-1.7", "'&' @1.7-1.8", "T_XOR @1.8-1.9",
                   "T_BOOL_OR @1.9-1.11", "T_BOOL_AND @1.11-1.13", "T_INCREMENT @1.13-1.15",
                   "$end @1.13-1.15"},
                  {}},
        TokenCase{"Quantifiers",
                  PROP,
                  "A<> A[] E<> E[] A [] Ab E",
                  {"T_AF @1.1-1.4", "T_AG @1.5-1.8", "T_EF @1.9-1.12", "T_EG @1.13-1.16",
                   "T_ID(A) @1.17-1.18", "'[' @1.19-1.20", "']' @1.20-1.21", "T_ID(Ab) @1.22-1.24",
                   "T_ID(E) @1.25-1.26", "$end @1.25-1.26"},
                  {}},
        TokenCase{"Punctuation",
                  NEW,
                  ".,;:{}[]()?'",
                  {"'.' @1.1-1.2", "',' @1.2-1.3", "';' @1.3-1.4", "':' @1.4-1.5", "'{' @1.5-1.6",
                   "'}' @1.6-1.7", "'[' @1.7-1.8", "']' @1.8-1.9", "'(' @1.9-1.10",
                   "')' @1.10-1.11", "'?' @1.11-1.12", "''' @1.12-1.13", "$end @1.12-1.13"},
                  {}},
        TokenCase{"OldComparisonsRefusedInNewSyntax",
                  NEW,
                  "a =< b => c",
                  {"T_ID(a) @1.1-1.2", "T_ERROR @1.3-1.5", "T_ID(b) @1.6-1.7", "T_ERROR @1.8-1.10",
                   "T_ID(c) @1.11-1.12", "$end @1.11-1.12"},
                  {"Unknown symbol @1.3-1.5", "Unknown symbol @1.8-1.10"}},
        TokenCase{"OldComparisonsInOldSyntax",
                  OLD,
                  "a =< b => c",
                  {"T_ID(a) @1.1-1.2", "T_LEQ @1.3-1.5", "T_ID(b) @1.6-1.7", "T_GEQ @1.8-1.10",
                   "T_ID(c) @1.11-1.12", "$end @1.11-1.12"},
                  {}},
        TokenCase{"OldComparisonsRefusedInProperties",
                  PROP,
                  "a =< b",
                  {"T_ID(a) @1.1-1.2", "T_ERROR @1.3-1.5", "T_ID(b) @1.6-1.7", "$end @1.6-1.7"},
                  {"Unknown symbol @1.3-1.5"}},
        TokenCase{"HashAndDollar",
                  NEW,
                  "#x x#1 $y y$",
                  {"T_ERROR @1.1-1.2", "T_ID(x) @1.2-1.3", "T_ID(x#1) @1.4-1.7", "T_ERROR @1.8-1.9",
                   "T_ID(y) @1.9-1.10", "T_ID(y$) @1.11-1.13", "$end @1.11-1.13"},
                  {"Unknown symbol @1.1-1.2", "Unknown symbol @1.8-1.9"}},
        TokenCase{"UnknownCharacters",
                  NEW,
                  "@`~\"",
                  {"T_ERROR @1.1-1.2", "T_ERROR @1.2-1.3", "T_ERROR @1.3-1.4", "T_ERROR @1.4-1.5",
                   "$end @1.4-1.5"},
                  {"Unknown symbol @1.1-1.2", "Unknown symbol @1.2-1.3", "Unknown symbol @1.3-1.4",
                   "Unknown symbol @1.4-1.5"}},
        TokenCase{"LongIdentifierCut",
                  NEW,
                  "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",
                  {"T_ID(" + LONG63 + ") @1.1-1.71", "$end @1.1-1.71"},
                  {}},
        TokenCase{"LiteralClamp",
                  NEW,
                  "2147483647 2147483648 99999999999999999999 007",
                  {"T_NAT(2147483647) @1.1-1.11", "T_NAT(2147483647) @1.12-1.22",
                   "T_NAT(2147483647) @1.23-1.43", "T_NAT(7) @1.44-1.47", "$end @1.44-1.47"},
                  {}},
        TokenCase{"DigitsThenLetters",
                  NEW,
                  "12a",
                  {"T_NAT(12) @1.1-1.3", "T_ID(a) @1.3-1.4", "$end @1.3-1.4"},
                  {}},
        TokenCase{"TabAndHighBytes",
                  NEW,
                  "\tx\xc3\xa9",
                  {"T_ID(x) @1.2-1.3", "T_ERROR @1.3-1.4", "T_ERROR @1.4-1.5", "$end @1.4-1.5"},
                  {"Unknown symbol @1.3-1.4", "Unknown symbol @1.4-1.5"}},
        TokenCase{"LineEndsInModelText",
                  NEW,
                  "a\nb\r\nc\r\r\nd\n\n",
                  {"T_ID(a) @1.1-1.2", "T_ID(b) @2.1-2.2", "T_ID(c) @3.1-3.2", "T_ERROR @3.2-3.3",
                   "T_ID(d) @4.1-4.2", "$end @4.2-6.1"},
                  {"Unknown symbol @3.2-3.3"}},
        TokenCase{"LineEndsInProperties",
                  PROP,
                  "a\n\n\nb\r\n\r\nc",
                  {"T_ID(a) @1.1-1.2", "'\\n' @1.2-4.1", "T_ID(b) @4.1-4.2", "'\\n' @4.2-6.1",
                   "T_ID(c) @6.1-6.2", "$end @6.1-6.2"},
                  {}},
        TokenCase{"BackslashJoinsLines",
                  NEW,
                  "x\\\ny",
                  {"T_ID(x) @1.1-1.2", "T_ID(y) @2.1-2.2", "$end @2.1-2.2"},
                  {}},
        TokenCase{"Comments",
                  NEW,
                  "a // c */\nb /* x\n y // */ c",
                  {"T_ID(a) @1.1-1.2", "T_ID(b) @2.1-2.2", "T_ID(c) @3.10-3.11", "$end @3.10-3.11"},
                  {}},
        TokenCase{
            "CommentsDoNotNest",
            NEW,
            "/* /* */ x */",
            {"T_ID(x) @1.10-1.11", "T_MULT @1.12-1.13", "T_DIV @1.13-1.14", "$end @1.13-1.14"},
            {}},
        TokenCase{"UnclosedComment",
                  NEW,
                  "a /* x\n yz",
                  {"T_ID(a) @1.1-1.2", "$end @2.3-2.4"},
                  {"Unclosed comment. @2.3-2.4"}},
        TokenCase{"EmptyText", NEW, "", {"$end @1.1-1.1"}, {}},
        TokenCase{"EndAfterBlanks", NEW, "x  \t", {"T_ID(x) @1.1-1.2", "$end @1.2-1.5"}, {}},
        TokenCase{"EndAfterComment", NEW, "x // y", {"T_ID(x) @1.1-1.2", "$end @1.3-1.7"}, {}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST_F(ScannerSequences, NextScanAfterUnclosedCommentStartsInNormalState)
{
    scan(NEW, "/* never closed");
    Scan next = scan(NEW, "b */");
    EXPECT_EQ(next.tokens,
              (std::vector<std::string>{"T_ID(b) @1.1-1.2", "T_MULT @1.3-1.4", "T_DIV @1.4-1.5",
                                        "$end @1.4-1.5"}));
    // The unclosed comment error belongs to the first scan's own handler and must not show up
    // again here.
    EXPECT_TRUE(next.errors.empty());
}

// The builder decides whether a word is a type name, so `int` is an ordinary word here until it is
// listed in `typeNames`. That list has to be filled before the scan starts.
TEST_F(ScannerSequences, TypeNamesComeFromTheBuilder)
{
    TraceBuilder builder;
    builder.typeNames = {"int", "T"};
    Scan result = scan(NEW, "int T x quit while", builder);
    EXPECT_EQ(result.tokens,
              (std::vector<std::string>{"T_TYPENAME(int) @1.1-1.4", "T_TYPENAME(T) @1.5-1.6",
                                        "T_ID(x) @1.7-1.8", "T_ID(_quit) @1.9-1.13",
                                        "T_WHILE @1.14-1.19", "$end @1.14-1.19"}));
    // Live keywords are never asked about; other words are asked whole.
    EXPECT_EQ(builder.typeQueries, (std::vector<std::string>{"int", "T", "x", "quit"}));
}

// Shows that the lookup comes before the cut. Were the name shortened first, the builder would be
// asked for 63 characters, find no match among its 70-character names, and the token would be
// T_ID. The location still covers all 70 characters, ending at column 71.
TEST_F(ScannerSequences, LongTypeNameIsCutButAskedWhole)
{
    TraceBuilder builder;
    builder.typeNames = {LONG70};
    Scan result = scan(NEW, LONG70.c_str(), builder);
    EXPECT_EQ(result.tokens[0], "T_TYPENAME(" + LONG63 + ") @1.1-1.71");
    EXPECT_EQ(builder.typeQueries, std::vector<std::string>{LONG70});
}

// Like TokenCase, but it checks warnings, and it holds the text as std::string because the inputs
// are concatenated from the long constants.
struct CutCase
{
    const char* name;
    int syntax;
    std::string text;
    std::vector<std::string> tokens; // without the final $end
    std::vector<std::string> warnings;
};

class LongIdentifiers : public ORKA::testing::ParserCaseTest<CutCase>
{ };

const char* const CUT = "Identifier longer than 63 characters is cut";
// These agree in their first 63 characters and differ only in the 64th, so after the cut they can
// no longer be told apart.
const std::string LONG64A = LONG63 + "a";
const std::string LONG64B = LONG63 + "b";

TEST_P(LongIdentifiers, AreCutWithOneWarningPerOccurrence)
{
    const CutCase& c = GetParam();
    TraceBuilder builder;
    // Only the TypeName case uses this 70-character name. The 64-character names do not equal it
    // and stay T_ID.
    builder.typeNames = {LONG70};
    Scan result = scan(c.syntax, c.text.c_str(), builder);
    // Drops `$end`, which the rows leave out. This is valid even for empty text, because scan
    // appends that token before it stops.
    result.tokens.pop_back();
    EXPECT_EQ(result.tokens, c.tokens);
    EXPECT_EQ(result.warnings, c.warnings);
    // Cutting a name is reported as a warning only, so the error list has to stay empty in each
    // case.
    EXPECT_EQ(result.errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, LongIdentifiers,
    ::testing::Values(
        CutCase{"SixtyThreeIsKept", NEW, LONG63, {"T_ID(" + LONG63 + ") @1.1-1.64"}, {}},
        CutCase{"SixtyFour",
                NEW,
                LONG64A,
                {"T_ID(" + LONG63 + ") @1.1-1.65"},
                {std::string(CUT) + " @1.1-1.65"}},
        // Two names that differ only past the cut become one name: each
        // occurrence is warned about at its own place.
        CutCase{"TwoNamesAlias",
                NEW,
                LONG64A + " =\n " + LONG64B,
                {"T_ID(" + LONG63 + ") @1.1-1.65", "T_ASSIGNMENT @1.66-1.67",
                 "T_ID(" + LONG63 + ") @2.2-2.66"},
                {std::string(CUT) + " @1.1-1.65", std::string(CUT) + " @2.2-2.66"}},
        CutCase{"TypeName",
                NEW,
                LONG70,
                {"T_TYPENAME(" + LONG63 + ") @1.1-1.71"},
                {std::string(CUT) + " @1.1-1.71"}},
        CutCase{"InProperties",
                PROP,
                "x < " + LONG64A,
                {"T_ID(x) @1.1-1.2", "T_LT @1.3-1.4", "T_ID(" + LONG63 + ") @1.5-1.69"},
                {std::string(CUT) + " @1.5-1.69"}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// The mask lists the syntaxes to consider, and one matching bit is enough: `quit` is found with
// the property bit but not with old and new together. The later rows are near misses, such as a
// wrong capital, one extra letter, a single letter and the empty word.
TEST(Keywords, LookupAndMasks)
{
    struct Case
    {
        const char* word;
        unsigned mask;
        bool keyword;
    };
    const Case cases[] = {
        {"and", SYNTAX_OLD, true},
        {"and", SYNTAX_PROPERTY, true},
        {"select", SYNTAX_NEW, true},
        {"select", SYNTAX_OLD | SYNTAX_PROPERTY, false},
        {"quit", SYNTAX_PROPERTY, true},
        {"quit", SYNTAX_OLD | SYNTAX_NEW, false},
        {"after_update", SYNTAX_NEW, true},
        {"chan_priority", SYNTAX_OLD, true},
        {"int", 7, false},
        {"a", 7, false},
        {"selects", 7, false},
        {"", 7, false},
        {"Select", 7, false},
        {"break", 7, false},
        {"switch", 7, false},
        {"before_updatex", 7, false},
    };
    // All rows share one test, so the word and mask are added to the failure message to identify
    // the row. EXPECT_EQ lets the remaining rows run after a failure.
    for (const Case& c : cases)
        EXPECT_EQ(isKeyword(c.word, c.mask), c.keyword) << c.word << " mask " << c.mask;
}

TEST(Keywords, NamesTheXmlReaderRefuses)
{
    // The keywords of the old model syntax and of properties.
    const char* refused[] = {"and",   "assign",   "broadcast", "chan_priority", "commit",
                             "const", "deadlock", "false",     "guard",         "imply",
                             "init",  "not",      "or",        "proc_priority", "process",
                             "quit",  "state",    "sync",      "system",        "trans",
                             "true",  "urgent"};
    for (const char* word : refused)
        EXPECT_TRUE(isKeyword(word, SYNTAX_OLD | SYNTAX_PROPERTY)) << word;
    // Words that are keywords only in the new syntax. The second check in the loop matters:
    // without it, a word missing from the table altogether would also pass as allowed.
    const char* allowed[] = {"for",      "while",         "do",          "if",   "else",
                             "return",   "typedef",       "struct",      "meta", "select",
                             "progress", "before_update", "after_update"};
    for (const char* word : allowed) {
        EXPECT_FALSE(isKeyword(word, SYNTAX_OLD | SYNTAX_PROPERTY)) << word;
        EXPECT_TRUE(isKeyword(word, SYNTAX_NEW)) << word;
    }
}

// The lookup takes a pointer and a length and must not read on to the terminating zero. The first
// 4 characters of `initial` match `init`, while all 7 match nothing and give a null pointer.
TEST(Keywords, InWordSetUsesTheGivenLength)
{
    const Keyword* keyword = Keywords::in_word_set("initial", 4);
    // ASSERT rather than EXPECT, because the next checks dereference the pointer and must not run
    // if it is null.
    ASSERT_NE(keyword, nullptr);
    EXPECT_STREQ(keyword->name, "init");
    EXPECT_EQ(keyword->token, T_INIT);
    EXPECT_EQ(Keywords::in_word_set("initial", 7), nullptr);
}

} // namespace
