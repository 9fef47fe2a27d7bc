/*
 * Runs small XML documents through parseXMLBuffer and parseXMLFile into a TraceBuilder that
 * records its callbacks, then compares the return value, the callback lines and the error records
 * with expected text. walk and walkWith do the run and finish packs the outcome into a Walk, so a
 * test compares lists of strings. The element lookup and the Path counter are checked on their own
 * first, because the paths in the later error records build on both. After them come well-formed
 * documents, texts split by comments or elements, walks that stop, elements out of order and
 * builders that throw. Parameterized suites wrap a fragment in a fixed document, so the paths they
 * expect depend on that wrapper.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "modellang/loading.h"
#include "modellang/parser.h"
#include "modellang/xmlreader.h"
#include "parserfixture.h"
#include "tracebuilder.h"

using namespace ORKA;
using ORKA::testing::TraceBuilder;
using ORKA::testing::positionText;

namespace {

using Lines = std::vector<std::string>;

// One walk of a document into a recording builder.
struct Walk
{
    // 0 when the walk reached its end, even if errors were recorded on the way; -1 when it was
    // abandoned.
    int result;
    Lines trace;  // "callback(args) @position"
    // Entry i belongs to the same callback as trace[i]. ElementTexts sorts by this list and then
    // takes the positioned line from the other, so the two must stay the same length and order.
    Lines calls;  // the trace without positions
    // In the order the handler holds them; several tests rely on the first or last entry.
    Lines errors; // "message @path @position"
};

// Cuts at the last " @", so one inside the callback's arguments would survive. A line without the
// mark comes back whole, because rfind then yields npos and substr takes everything.
std::string withoutPosition(const std::string& line)
{
    return line.substr(0, line.rfind(" @"));
}

// Flattens each record to "message @path @line.column-line.column". A record without a text
// position has -1 in all four fields and reads "@-1.-1--1.-1"; one without a path leaves nothing
// between the two marks, as in "Cannot read f @ @-1.-1--1.-1".
Lines errorLines(const ErrorHandler& handler)
{
    Lines lines;
    for (const ErrorHandler::error_t& e : handler.getErrors())
        lines.push_back(e.msg + " @" + e.xpath + " @" +
                        positionText(e.first_line, e.first_column, e.last_line, e.last_column));
    return lines;
}

// Copies what builder and handler hold, so the Walk outlives both. The braces fill the members in
// declaration order, with calls left empty for the loop, so reordering the fields of Walk would
// break this line.
Walk finish(int result, const TraceBuilder& builder, const ErrorHandler& handler)
{
    Walk walk{result, builder.trace, {}, errorLines(handler)};
    for (const std::string& line : builder.trace)
        walk.calls.push_back(withoutPosition(line));
    return walk;
}

// The caller supplies the builder, which lets a test pass a subclass or set throwAt beforehand and
// look into the builder afterwards. The handler is new for each call, so records never carry over
// from an earlier walk. The final true selects the new syntax.
Walk walkWith(TraceBuilder& builder, const std::string& document)
{
    ErrorHandler handler;
    int result = parseXMLBuffer(document.c_str(), &builder, &handler, true);
    return finish(result, builder, handler);
}

Walk walk(const std::string& document)
{
    TraceBuilder builder;
    return walkWith(builder, document);
}

// Adds no XML declaration and no line break, so line numbers in libxml2's messages count just the
// breaks the content brings along.
std::string nta(const std::string& content)
{
    return "<nta>" + content + "</nta>";
}

// A template named P: its content, with a location "a" as the initial one
// when `content` holds no init element.
std::string templateP(const std::string& content)
{
    return "<template><name>P</name>" + content + "</template>";
}

// A plain pointer, not a std::string: next to a string literal it needs std::string(SYSTEM) first,
// since two char pointers cannot be added.
const char* const SYSTEM = "<system>system P;</system>";

// --- Element names and document paths.

TEST(Tags, LooksUpEveryNameExactly)
{
    // The refused names are picked to fail in different ways: too short, too long, wrong case, or
    // landing on a table slot that is empty or holds another name. A lookup that trusted the slot
    // without comparing the text would let "xyz" pass as nta.
    struct Case
    {
        const char* name;
        int tag; // -1: refused
    };
    const Case cases[] = {
        {"nta", TAG_NTA},
        {"imports", TAG_IMPORTS},
        {"declaration", TAG_DECLARATION},
        {"template", TAG_TEMPLATE},
        {"instantiation", TAG_INSTANTIATION},
        {"system", TAG_SYSTEM},
        {"name", TAG_NAME},
        {"parameter", TAG_PARAMETER},
        {"location", TAG_LOCATION},
        {"init", TAG_INIT},
        {"transition", TAG_TRANSITION},
        {"urgent", TAG_URGENT},
        {"committed", TAG_COMMITTED},
        {"source", TAG_SOURCE},
        {"target", TAG_TARGET},
        {"label", TAG_LABEL},
        {"nail", TAG_NAIL},
        {"", -1},
        {"na", -1},
        {"Nta", -1},            // case-sensitive
        {"xyz", -1},            // the slot of nta
        {"branchpoint", -1},    // the slot of source
        {"queries", -1},        // an empty slot
        {"transitions", -1},    // weight of the fourth character puts it past the table
        {"instantiations", -1}, // longer than any name
        {"labe", -1},
        {"nails", -1},
    };
    for (const Case& c : cases) {
        // The length is passed explicitly, and the empty name is looked up with length 0.
        const Tags::Entry* entry = Tags::in_word_set(c.name, std::string(c.name).size());
        if (c.tag == -1) {
            EXPECT_EQ(entry, nullptr) << c.name;
        } else {
            // Has to be an ASSERT: the two lines below dereference the entry, and a missing name
            // should fail the test rather than crash it.
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(entry->tag, c.tag) << c.name;
            EXPECT_STREQ(entry->name, c.name);
        }
    }
    // Only the given length is looked at.
    const Tags::Entry* prefix = Tags::in_word_set("labels", 5);
    // "labels" with length 5 must match "label". The same text at its full length would be another
    // word, so the lookup may not depend on a terminating zero after the name.
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->tag, TAG_LABEL);
}

// Drives one Path through a document's worth of pushes and pops without any XML. The steps build
// on each other: counters and open elements left by one block are what the next block expects, so
// a step cannot be moved or dropped alone.
TEST(Path, NumbersElementsAmongTheirSameNamedSiblings)
{
    Path path;
    EXPECT_EQ(path.get(), "");
    // Popping with nothing open reports -1 and leaves the path as it was, so an unmatched pop does
    // no harm to later pushes.
    EXPECT_EQ(path.pop(), -1);
    EXPECT_EQ(path.get(), "");

    path.push(TAG_NTA);
    EXPECT_EQ(path.get(), "/nta");
    path.push(TAG_DECLARATION);
    EXPECT_EQ(path.pop(), TAG_DECLARATION);
    // A closed element stays the last one opened at its depth.
    EXPECT_EQ(path.get(), "/nta/declaration");
    // The first template is closed and the second stays open, so from here on everything happens
    // inside template[2]. Its name was pushed once under each template and still appears without a
    // number.
    for (int k = 0; k < 2; ++k) {
        path.push(TAG_TEMPLATE);
        path.push(TAG_NAME);
        EXPECT_EQ(path.pop(), TAG_NAME);
        if (k == 0) {
            EXPECT_EQ(path.pop(), TAG_TEMPLATE);
        }
    }
    // Templates, locations, transitions and labels carry an index even when there is just one of
    // them; nta, declaration, name, init, source, target and urgent appear bare.
    EXPECT_EQ(path.get(), "/nta/template[2]/name");
    path.push(TAG_LOCATION);
    EXPECT_EQ(path.pop(), TAG_LOCATION);
    path.push(TAG_INIT);
    EXPECT_EQ(path.pop(), TAG_INIT);
    // The location closed just before has gone from the path: a new sibling replaces the last one
    // at the same depth.
    EXPECT_EQ(path.get(), "/nta/template[2]/init");
    // Like the templates above, the first transition is closed and the second left open. Its
    // source and target are popped both times, so the labels that follow are children of
    // transition[2].
    for (int t = 0; t < 2; ++t) {
        path.push(TAG_TRANSITION);
        path.push(TAG_SOURCE);
        path.pop();
        path.push(TAG_TARGET);
        path.pop();
        if (t == 0)
            path.pop();
    }
    // Three labels, then a nail, then one more label. The fourth must read label[4], which shows
    // that the count goes on across a sibling of another name instead of restarting.
    for (int l = 0; l < 3; ++l) {
        path.push(TAG_LABEL);
        path.pop();
    }
    path.push(TAG_NAIL);
    path.pop();
    path.push(TAG_LABEL);
    EXPECT_EQ(path.get(), "/nta/template[2]/transition[2]/label[4]");
    path.push(TAG_URGENT);
    // An open element shows its children below it, and the index of the parent stays in place.
    EXPECT_EQ(path.get(), "/nta/template[2]/transition[2]/label[4]/urgent");
    EXPECT_EQ(path.pop(), TAG_URGENT);
    EXPECT_EQ(path.pop(), TAG_LABEL);
    EXPECT_EQ(path.pop(), TAG_TRANSITION);
    // Closing the transition drops what was below it: neither label[4] nor its child urgent
    // remains, while the transition itself stays visible as the last one opened at its depth.
    EXPECT_EQ(path.get(), "/nta/template[2]/transition[2]");
    EXPECT_EQ(path.pop(), TAG_TEMPLATE);
    EXPECT_EQ(path.pop(), TAG_NTA);
    // With everything popped the path still names the root, unlike the empty path of a new object,
    // and the next pop gives -1 again.
    EXPECT_EQ(path.get(), "/nta");
    EXPECT_EQ(path.pop(), -1);
}

// --- The walk.

using Reader = ORKA::testing::ParserTest;

// The plain case the other tests vary. The XML declaration, DOCTYPE, comment and indentation
// produce neither callbacks nor records, and the callbacks follow document order, from the global
// declaration through the template to the system line and a closing done().
TEST_F(Reader, MinimalDocumentInWalkOrder)
{
    Walk w = walk("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<!DOCTYPE nta>\n"
                  "<!-- a comment --><nta>\n"
                  "  <declaration>int x;</declaration>\n"
                  "  <template>\n"
                  "    <name>P</name>\n"
                  "    <location id=\"id0\"><name>A</name></location>\n"
                  "    <init ref=\"id0\"/>\n"
                  "  </template>\n"
                  "  <system>system P;</system>\n"
                  "</nta>\n");
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(
        w.calls,
        (Lines{"typeName(0, int, 0)", "declVar(x, 0, false)", "declVarEnd()", "procBegin(P, 0)",
               "procState(A, false)", "procStateInit(A)", "procEnd()", "process(P)", "done()"}));
    EXPECT_EQ(w.errors, Lines{});
}

// Three templates show three parameter counts. Q has two, with b passed by reference, so its
// declParameter says true. R's empty element gives 0. T's lone "&" does not parse, and its count
// of -1 reaches procBegin as the unsigned 4294967295, which is 2^32 - 1. T's locations are still
// built after that.
TEST_F(Reader, ParametersAndDeclarationsOfTemplates)
{
    // The locations have no name element, so their builder names are made from the ids: "l"
    // becomes "_l".
    Walk w = walk(nta("<template><name>Q</name><parameter>int a, int &amp;b</parameter>"
                      "<declaration>clock c;</declaration>"
                      "<location id=\"l\"/><init ref=\"l\"/></template>"
                      "<template><name>R</name><parameter/><location id=\"m\"/>"
                      "<init ref=\"m\"/></template>"
                      "<template><name>T</name><parameter>&amp;</parameter><location id=\"n\"/>"
                      "<init ref=\"n\"/></template>"
                      "<instantiation>S = Q(1, x);</instantiation>" +
                      std::string(SYSTEM)));
    // The parameter texts come before the template they belong to; an empty
    // parameter element counts 0, an abandoned parameter parse -1.
    const Lines expected = {"typeName(0, int, 0)",
                            "declParameter(a, false, 0)",
                            "declParameterEnd()",
                            "typeName(0, int, 0)",
                            "declParameter(b, true, 0)",
                            "declParameterEnd()",
                            "procBegin(Q, 2)",
                            "typeName(0, clock, 0)",
                            "declVar(c, 0, false)",
                            "declVarEnd()",
                            "procState(_l, false)",
                            "procStateInit(_l)",
                            "procEnd()",
                            "procBegin(R, 0)",
                            "procState(_m, false)",
                            "procStateInit(_m)",
                            "procEnd()",
                            "procBegin(T, 4294967295)",
                            "procState(_n, false)",
                            "procStateInit(_n)",
                            "procEnd()",
                            "instantiationBegin(S, Q)",
                            "exprNat(1)",
                            "exprArg(0)",
                            "exprId(x)",
                            "exprArg(1)",
                            "instantiationEnd(S, Q, 2)",
                            "process(P)",
                            "done()"};
    EXPECT_EQ(w.calls, expected);
    // Checked first because the loop below would pass without testing anything if no record
    // existed.
    ASSERT_FALSE(w.errors.empty());
    // Wording and number of the syntax errors are left open; what counts is that they all point at
    // T's parameter element and none at Q, R or the instantiation.
    for (const std::string& e : w.errors)
        EXPECT_NE(e.find("@/nta/template[3]/parameter @"), std::string::npos) << e;
}

// One spelling of a location's name together with the name the builder must receive and the
// messages that spelling causes.
struct NameCase
{
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique there and consist of letters, digits and underscores.
    const char* label;
    // Goes in verbatim and may be empty, which gives a location with no name element at all.
    const char* nameElement; // written inside the location
    const char* built;       // the name procState gets
    Lines errors;            // messages of the reader
};

// GoogleTest finds this overload by argument type and prints the label of a failing case instead
// of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.label;
}

class LocationNames : public ORKA::testing::ParserCaseTest<NameCase>
{ };

// The surrounding document is fixed: one location with id "id7" that is also the initial one. A
// name that is absent, blank or refused therefore always falls back to "_id7", and procStateInit
// must use the same name as procState.
TEST_P(LocationNames, ValidatedOrMadeFromTheId)
{
    const NameCase& c = GetParam();
    Walk w = walk(nta(templateP(std::string("<location id=\"id7\">") + c.nameElement +
                                "</location><init ref=\"id7\"/>") +
                      SYSTEM));
    // A refused name costs a record but not the walk: the result stays 0 and the template is built
    // to its end.
    EXPECT_EQ(w.result, 0);
    const std::string built(c.built);
    EXPECT_EQ(w.calls,
              (Lines{"procBegin(P, 0)", "procState(" + built + ", false)",
                     "procStateInit(" + built + ")", "procEnd()", "process(P)", "done()"}));
    Lines messages;
    // The first " @" ends the message. The rest is compared at once, since each record here must
    // have the same path and no position.
    for (const std::string& e : w.errors) {
        messages.push_back(e.substr(0, e.find(" @")));
        // The record names the name element and, with no text parsed yet,
        // carries no position.
        EXPECT_EQ(e.substr(e.find(" @")), " @/nta/template[1]/location[1]/name @-1.-1--1.-1");
    }
    EXPECT_EQ(messages, c.errors);
}

// Three groups: names taken as written after trimming, texts that count as no name and fall back
// without a record, and refused names that fall back with one. Blanks are trimmed at the ends but
// not inside, so " P " passes and "A B" fails. "$" and "#" are accepted after the first character,
// "$" not as the first. Keywords of the old syntax are refused although the walk runs with the new
// one, while "select" and "int" pass. The long name has 65 characters and must arrive whole.
INSTANTIATE_TEST_SUITE_P(
    Reader, LocationNames,
    ::testing::Values(
        NameCase{"NoNameElement", "", "_id7", {}}, NameCase{"Plain", "<name>A</name>", "A", {}},
        NameCase{"PaddedWithBlanks", "<name> \n\tP \r\n</name>", "P", {}},
        NameCase{"AllIdentifierCharacters", "<name>_a$b#c9</name>", "_a$b#c9", {}},
        NameCase{"LongNamesAreNotCut",
                 "<name>a123456789b123456789c123456789d123456789e123456789f123456789g1234</name>",
                 "a123456789b123456789c123456789d123456789e123456789f123456789g1234",
                 {}},
        NameCase{"EmptyElementIsSkipped", "<name/>", "_id7", {}},
        NameCase{"BlankTextIsNoText", "<name>   </name>", "_id7", {}},
        NameCase{"CommentsAreSkipped", "<name><!-- c -->A<!-- d -->B</name>", "AB", {}},
        NameCase{"CommentOnlyIsNoText", "<name><!-- c --></name>", "_id7", {}},
        NameCase{"TwoWords", "<name>A B</name>", "_id7", {"Invalid identifier"}},
        NameCase{"LeadingDigit", "<name>1A</name>", "_id7", {"Invalid identifier"}},
        NameCase{"LeadingDollar", "<name>$A</name>", "_id7", {"Invalid identifier"}},
        NameCase{"TrailingSign", "<name>A-</name>", "_id7", {"Invalid identifier"}},
        NameCase{
            "OldSyntaxKeyword", "<name>init</name>", "_id7", {"Keywords are not allowed here"}},
        NameCase{"OldSyntaxKeywordCommit",
                 "<name>commit</name>",
                 "_id7",
                 {"Keywords are not allowed here"}},
        NameCase{
            "PropertyKeyword", "<name>deadlock</name>", "_id7", {"Keywords are not allowed here"}},
        NameCase{"NewSyntaxKeywordPasses", "<name>select</name>", "select", {}},
        NameCase{"TypeNamePasses", "<name>int</name>", "int", {}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

// Keeps the template names as given, the empty one included.
class TemplateNames : public TraceBuilder
{
public:
    Lines names;
    void procBegin(const char* name, uint32_t n) override
    {
        // Stores a std::string copy, so the entry stays valid after the callback returns. This
        // needs a non-null name: a nameless template has to arrive as an empty string.
        names.push_back(name);
        // The base must still run, or the trace in the resulting Walk would lack the procBegin
        // lines.
        TraceBuilder::procBegin(name, n);
    }
};

// Unlike a location, a template has no id to make a name from. "urgent" and "9x" are refused with
// a record and the fourth template has no name element and no record, yet all three reach the
// builder as the empty name.
TEST_F(Reader, TemplateNamesFollowTheSameRules)
{
    // A template without a usable name is built under the empty name.
    TemplateNames builder;
    Walk w =
        walkWith(builder,
                 nta("<template><name> T </name><location id=\"a\"/><init ref=\"a\"/></template>"
                     "<template><name>urgent</name><location id=\"b\"/><init ref=\"b\"/></template>"
                     "<template><name>9x</name><location id=\"c\"/><init ref=\"c\"/></template>"
                     "<template><location id=\"d\"/><init ref=\"d\"/></template>" +
                     std::string(SYSTEM)));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(builder.names, (Lines{"T", "", "", ""}));
    EXPECT_EQ(w.errors,
              (Lines{"Keywords are not allowed here @/nta/template[2]/name @-1.-1--1.-1",
                     "Invalid identifier @/nta/template[3]/name @-1.-1--1.-1"}));
}

// A's document order is urgent, committed, but the builder hears commit first, so the walk reads
// both marks before it reports either. Text inside the element, as in B, does not change its
// meaning, and an open and close tag pair counts like the short form.
TEST_F(Reader, CommittedIsReportedBeforeUrgent)
{
    Walk w =
        walk(nta(templateP("<location id=\"a\"><name>A</name><urgent/><committed/></location>"
                           "<location id=\"b\"><name>B</name><urgent>x</urgent></location>"
                           "<location id=\"c\"><name>C</name><committed></committed></location>"
                           "<init ref=\"a\"/>") +
                 SYSTEM));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(
        w.calls,
        (Lines{"procBegin(P, 0)", "procState(A, false)", "procStateCommit(A)", "procStateUrgent(A)",
               "procState(B, false)", "procStateUrgent(B)", "procState(C, false)",
               "procStateCommit(C)", "procStateInit(A)", "procEnd()", "process(P)", "done()"}));
    EXPECT_EQ(w.errors, Lines{});
}

// The invariant's expressions come before the procState of their location, whose second argument
// tells whether one was built. B parses two and still gets a single procState(B, true). In C the
// text "x <" delivers exprId(x) before it fails, so that callback stays in the list although
// procState(C, false) follows.
TEST_F(Reader, LocationsParseOnlyInvariantLabels)
{
    Walk w = walk(nta(templateP(
                          // Other kinds, a label without kind, an empty one and a
                          // kind in capitals are stepped over.
                          "<location id=\"a\"><name>A</name>"
                          "<label kind=\"comments\">x</label><label kind=\"guard\">g</label>"
                          "<label kind=\"select\">s : int[0,1]</label><label>n</label>"
                          "<label kind=\"invariant\"/><label kind=\"Invariant\">i</label>"
                          "</location>"
                          // Both invariants are parsed; the builder takes the last.
                          "<location id=\"b\"><name>B</name>"
                          "<label kind=\"invariant\">x &lt;= 1</label>"
                          "<label kind=\"comments\">c</label>"
                          "<label kind=\"invariant\">y</label></location>"
                          // An abandoned parse leaves no invariant.
                          "<location id=\"c\"><name>C</name>"
                          "<label kind=\"invariant\">x &lt;</label></location>"
                          "<init ref=\"a\"/>") +
                      SYSTEM));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(
        w.calls,
        (Lines{"procBegin(P, 0)", "procState(A, false)", "exprId(x)", "exprNat(1)",
               "exprBinary(LE)", "exprId(y)", "procState(B, true)", "exprId(x)",
               "procState(C, false)", "procStateInit(A)", "procEnd()", "process(P)", "done()"}));
    ASSERT_FALSE(w.errors.empty());
    // Labels stepped over in A must leave no record, so every error has to come from C's
    // unfinished invariant.
    for (const std::string& e : w.errors)
        EXPECT_NE(e.find("@/nta/template[1]/location[3]/label[1] @"), std::string::npos) << e;
}

// Labels come out between procEdgeBegin and procEdgeEnd in the order written, not sorted by kind.
// The select label "i : int[0,1]" shows as its two bounds, then the type, then procSelect(i). The
// invariant label is parsed too, but leaves just its expression, exprId(y), with no callback of
// its own. Kinds are compared with case, so "Guard" is skipped, and nails are stepped over with or
// without coordinates.
TEST_F(Reader, TransitionsParseAllFiveKindsInDocumentOrder)
{
    Walk w = walk(
        nta(templateP("<location id=\"a\"><name>A</name></location>"
                      "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
                      "<transition><source ref=\"a\"/><target ref=\"b\"/>"
                      "<label kind=\"guard\">x</label>"
                      "<label kind=\"select\">i : int[0,1]</label>"
                      "<label kind=\"synchronisation\">c!</label>"
                      "<label kind=\"assignment\">x = 1</label>"
                      "<label kind=\"invariant\">y</label>"
                      "<label kind=\"Guard\">no</label><label kind=\"comments\">no</label>"
                      "<label kind=\"guard\"/><label>no</label>"
                      "<nail x=\"1\" y=\"2\"/><nail x=\"3\" y=\"4\"> </nail><nail/>"
                      "</transition>"
                      // Sources and targets name ids; the names reach the builder.
                      "<transition><source ref=\"b\"></source><target ref=\"b\"/></transition>") +
            SYSTEM));
    EXPECT_EQ(w.result, 0);
    // The ids "a" and "b" appear nowhere here: the edges are reported with the names A and B the
    // ids were mapped to.
    EXPECT_EQ(w.calls, (Lines{"procBegin(P, 0)",     "procState(A, false)",
                              "procState(B, false)", "procStateInit(A)",
                              "procEdgeBegin(A, B)", "exprId(x)",
                              "procGuard()",         "exprNat(0)",
                              "exprNat(1)",          "typeName(0, int, 2)",
                              "procSelect(i)",       "exprId(c)",
                              "procSync(SEND)",      "exprId(x)",
                              "exprNat(1)",          "exprAssignment(ASSIGN)",
                              "procUpdate()",        "exprId(y)",
                              "procEdgeEnd(A, B)",   "procEdgeBegin(B, B)",
                              "procEdgeEnd(B, B)",   "procEnd()",
                              "process(P)",          "done()"}));
    EXPECT_EQ(w.errors, Lines{});
}

// The second location with id "a" replaces the first in the id table, though both are built.
// Template Q has no location of its own and still resolves "a" to A2, so the table is not cleared
// between templates.
TEST_F(Reader, LocationIdsAreGlobalAndTheLastDefinitionCounts)
{
    Walk w = walk(nta(templateP("<location id=\"a\"><name>A</name></location>"
                                "<location id=\"a\"><name>A2</name></location>"
                                "<init ref=\"a\"/>"
                                "<transition><source ref=\"a\"/><target ref=\"a\"/></transition>") +
                      "<template><name>Q</name><init ref=\"a\"/>"
                      "<transition><source ref=\"a\"/><target ref=\"a\"/></transition></template>" +
                      SYSTEM));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.calls,
              (Lines{"procBegin(P, 0)", "procState(A, false)", "procState(A2, false)",
                     "procStateInit(A2)", "procEdgeBegin(A2, A2)", "procEdgeEnd(A2, A2)",
                     "procEnd()", "procBegin(Q, 0)", "procStateInit(A2)", "procEdgeBegin(A2, A2)",
                     "procEdgeEnd(A2, A2)", "procEnd()", "process(P)", "done()"}));
}

// A location with neither id nor name, and one whose id is empty, are both called "_". The empty
// id can be referred to as well: init with ref="" finds it instead of failing as an unknown id.
TEST_F(Reader, LocationsWithoutIdAreBuilt)
{
    Walk w = walk(nta(templateP("<location><name>A</name></location><location/>"
                                "<location id=\"\"/><init ref=\"\"/>") +
                      SYSTEM));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(
        w.calls,
        (Lines{"procBegin(P, 0)", "procState(A, false)", "procState(_, false)",
               "procState(_, false)", "procStateInit(_)", "procEnd()", "process(P)", "done()"}));
}

TEST_F(Reader, MissingInitialStateAndTheLookAheadPath)
{
    // The reader's records carry the position the parser set last (counted
    // within that label) and the path of the element the walk stands on.
    Walk w = walk(nta(templateP("<location id=\"a\"><name>A</name>"
                                "<label kind=\"invariant\">\n  x &lt; 5</label></location>"
                                "<transition><source ref=\"a\"/><target ref=\"a\"/></transition>") +
                      templateP("<location id=\"b\"/><init/>") + SYSTEM));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(
        w.calls,
        (Lines{"procBegin(P, 0)", "exprId(x)", "exprNat(5)", "exprBinary(LT)", "procState(A, true)",
               "procEdgeBegin(A, A)", "procEdgeEnd(A, A)", "procEnd()", "procBegin(P, 0)",
               "procState(_b, false)", "procEnd()", "process(P)", "done()"}));
    EXPECT_EQ(w.errors,
              (Lines{"Missing initial state @/nta/template[1]/transition[1] @2.3-2.8",
                     "Missing initial state @/nta/template[2]/init @2.3-2.8"}));
}

// The error must land on the third label of the second transition of the second template. The
// extra template and the bare first edge are there so that each index differs from 1.
TEST_F(Reader, LabelPositionsCountWithinTheMergedText)
{
    const std::string location = "<location id=\"a\"/><init ref=\"a\"/>";
    const std::string edge = "<transition><source ref=\"a\"/><target ref=\"a\"/>";
    Walk w = walk(nta("<declaration>int x, y;</declaration>" + templateP(location) +
                      templateP(location + edge + "</transition>" + edge +
                                "<label kind=\"select\">i : int[0,1]</label>"
                                "<label kind=\"guard\">x</label>"
                                "<label kind=\"guard\">x &lt; 1 &amp;&amp;\n"
                                "<![CDATA[y < ]]>)</label></transition>") +
                      SYSTEM));
    EXPECT_EQ(w.result, 0);
    // '<' of the entity and of the CDATA section are one character each, and
    // the text after the section belongs to the same label.
    ASSERT_FALSE(w.errors.empty());
    // The second line of the guard is "y < )" once the CDATA markers are gone. The bracket is its
    // fifth character, so the record says 2.5-2.6; counting the raw XML would give a larger
    // column.
    EXPECT_EQ(w.errors[0].substr(w.errors[0].find(" @")),
              " @/nta/template[2]/transition[2]/label[3] @2.5-2.6");
    for (const std::string& e : w.errors)
        EXPECT_NE(e.find("@/nta/template[2]/transition[2]/label[3] @"), std::string::npos) << e;
    // Each label is parsed on its own, from line 1.
    EXPECT_NE(std::find(w.trace.begin(), w.trace.end(), "exprId(x) @1.1-1.2"), w.trace.end());
    // "x < 1" takes columns 1 to 5 and the end is exclusive, so the comparison spans 1.1 to 1.6
    // even though "<" was written as an entity of four characters.
    EXPECT_NE(std::find(w.trace.begin(), w.trace.end(), "exprBinary(LT) @1.1-1.6"), w.trace.end());
}

// Element content cut up by comments, CDATA or child elements, paired with the text the parser
// should see in the end.
struct TextCase
{
    const char* label;
    std::string declaration; // content of the global declaration element
    std::string edgeLabels;  // label elements of the one transition
    // The texts the parser must see, in order: the callbacks of the walk's
    // texts are those of these texts parsed alone, positions included.
    std::vector<std::pair<qol_part_t, std::string>> joined;
    // Here the position is part of the expectation, since a syntax error has to be placed within
    // the joined text.
    Lines errors; // "message @path @position"
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.label;
}

class ElementTexts : public ORKA::testing::ParserCaseTest<TextCase>
{ };

// Checks joining by comparison instead of by listed callbacks. The walk's calls are split into
// those of the fixed structure and the rest, and the rest must equal, positions included, what
// parseQOL produces for the joined texts given to it directly.
TEST_P(ElementTexts, JoinAllTextChildrenOrRefuseTheText)
{
    const TextCase& c = GetParam();
    Walk w = walk(nta("<declaration>" + c.declaration + "</declaration>" +
                      templateP("<location id=\"a\"/><init ref=\"a\"/>"
                                "<transition><source ref=\"a\"/><target ref=\"a\"/>" +
                                c.edgeLabels + "</transition>") +
                      SYSTEM));
    // Whatever a text holds, the structure around it is read.
    EXPECT_EQ(w.result, 0);
    // The callbacks the wrapper document causes by itself. Lines are sorted by exact match, so a
    // case whose text produced one of these would be counted on the wrong side.
    const Lines structure = {"procBegin(P, 0)",     "procState(_a, false)",
                             "procStateInit(_a)",   "procEdgeBegin(_a, _a)",
                             "procEdgeEnd(_a, _a)", "procEnd()",
                             "process(P)",          "done()"};
    Lines texts;
    Lines built;
    // Sorted by the line without position, but stored with it for the texts, so that a shift
    // caused by a dropped comment or blank would be noticed.
    for (size_t i = 0; i < w.calls.size(); ++i) {
        if (std::find(structure.begin(), structure.end(), w.calls[i]) != structure.end())
            built.push_back(w.calls[i]);
        else
            texts.push_back(w.trace[i]);
    }
    EXPECT_EQ(built, structure);
    // The reader's own records, checked apart from the reference parses below, whose handler is
    // not looked at.
    EXPECT_EQ(w.errors, c.errors);

    Lines alone;
    for (const auto& [part, text] : c.joined) {
        TraceBuilder builder;
        ErrorHandler handler;
        parseQOL(text.c_str(), &builder, &handler, true, part);
        alone.insert(alone.end(), builder.trace.begin(), builder.trace.end());
    }
    EXPECT_EQ(texts, alone);
}

// Comments and processing instructions vanish, but the blanks around them stay: "a = 1", two
// blanks and ", b = 2" join to "a = 1  , b = 2", so later columns shift by two. In "a < )" the
// bracket is character 5, hence 1.5-1.6. A child element has the whole text refused, including the
// part before it: the "x" of "x<b/>y" yields no callback. A refused or blank text does not stop
// the labels after it.
INSTANTIATE_TEST_SUITE_P(
    Reader, ElementTexts,
    ::testing::Values(
        TextCase{"CommentFirst",
                 "",
                 "<label kind=\"guard\"><!-- note -->a &gt; 5 &amp;&amp; b</label>",
                 {{PART_GUARD, "a > 5 && b"}},
                 {}},
        TextCase{"CommentInTheMiddle",
                 "",
                 "<label kind=\"assignment\">a = 1<!-- c -->, zz = 3</label>",
                 {{PART_ASSIGN, "a = 1, zz = 3"}},
                 {}},
        TextCase{"SeveralComments",
                 "int a;<!-- c -->int b;<!-- d --><!-- e -->\nint c;",
                 "",
                 {{PART_DECLARATIONS, "int a;int b;\nint c;"}},
                 {}},
        TextCase{"BlanksBetweenComments",
                 "",
                 "<label kind=\"assignment\">a = 1<!-- c -->  <!-- d -->, b = 2</label>",
                 {{PART_ASSIGN, "a = 1  , b = 2"}},
                 {}},
        TextCase{"ProcessingInstruction",
                 "",
                 "<label kind=\"guard\">a<?editor hint?> &lt; b</label>",
                 {{PART_GUARD, "a < b"}},
                 {}},
        TextCase{"CdataTextAndEntity",
                 "",
                 "<label kind=\"guard\"><![CDATA[a <]]> b &amp;&amp;<!-- c --> a &gt; 1</label>",
                 {{PART_GUARD, "a < b && a > 1"}},
                 {}},
        // A syntax error is placed within the joined text.
        TextCase{"ErrorAfterAComment",
                 "",
                 "<label kind=\"guard\">a &lt;<!-- c --> )</label>",
                 {{PART_GUARD, "a < )"}},
                 {"syntax error, unexpected ')' @/nta/template[1]/transition[1]/label[1] "
                  "@1.5-1.6"}},
        TextCase{"CommentsAndBlanksOnly",
                 "<!-- c -->",
                 "<label kind=\"guard\"><!-- c --></label>"
                 "<label kind=\"assignment\"> <!-- c --> </label>",
                 {},
                 {}},
        // The label with the element is refused; the next one is read.
        TextCase{"ElementInsideLabel",
                 "",
                 "<label kind=\"guard\">x<b/>y</label><label kind=\"assignment\">a = 1</label>",
                 {{PART_ASSIGN, "a = 1"}},
                 {"Unexpected element b @/nta/template[1]/transition[1]/label[1]/b @-1.-1--1.-1"}},
        // Known names are no exception, only the first element is recorded,
        // and what it holds is not read.
        TextCase{"ElementTreeInsideDeclaration",
                 "int a;<name>int b;<x>c</x></name><y/>int c;",
                 "",
                 {},
                 {"Unexpected element name @/nta/declaration/name @-1.-1--1.-1"}},
        // A label that is not parsed refuses nothing.
        TextCase{
            "ElementInsideIgnoredLabel", "", "<label kind=\"comments\">x<b/>y</label>", {}, {}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.label; });

TEST_F(Reader, EmptyInstantiationAndSystemElements)
{
    // An empty instantiation is an empty list; an empty system element is
    // parsed as the empty system text, which the parser refuses. Neither
    // takes the text that follows it, and nothing after the system element
    // is read.
    const std::string templ = templateP("<location id=\"a\"/><init ref=\"a\"/>");
    // "S = P();" and "system P;" stand as loose text after the empty elements. If either were
    // taken for the element's content, instantiationBegin or process would show up in the calls.
    Walk w = walk(nta(templ + "<instantiation/>S = P();<system/>system P;<queries/>"));
    EXPECT_EQ(w.result, 0);
    // done() is still called although the empty system text was refused, and there is no
    // process(P) because nothing named one.
    EXPECT_EQ(w.calls,
              (Lines{"procBegin(P, 0)", "procState(_a, false)", "procStateInit(_a)", "procEnd()",
                     "done()"}));
    ASSERT_FALSE(w.errors.empty());
    for (const std::string& e : w.errors)
        EXPECT_NE(e.find("@/nta/system @1."), std::string::npos) << e;

    // Blanks and comments alone are no text either: the same records, at the
    // same positions, as for the empty element.
    Walk blank =
        walk(nta(templ + "<instantiation> </instantiation><system>\n <!-- c -->\n</system>"));
    EXPECT_EQ(blank.calls, w.calls);
    EXPECT_EQ(blank.errors, w.errors);

    // Shows that the records above come from the empty system element alone: with a proper system
    // line an empty instantiation raises no error.
    Walk instantiationOnly = walk(nta(templ + "<instantiation></instantiation>" + SYSTEM));
    EXPECT_EQ(instantiationOnly.result, 0);
    EXPECT_EQ(instantiationOnly.errors, Lines{});
}

// A document whose walk must stop, with the record that names the cause and the callbacks made up
// to that point.
struct AbandonCase
{
    const char* label;
    std::string document;
    std::string error; // "message @path"
    // Compared in full, so the absence of done() is part of the expectation in each case.
    Lines calls;       // what was built before
};

void PrintTo(const AbandonCase& c, std::ostream* out)
{
    *out << c.label;
}

class Abandoned : public ORKA::testing::ParserCaseTest<AbandonCase>
{ };

// Earlier records, such as syntax errors from a text, may precede the cause, so just the last one
// is compared. The fixed suffix checks that it does not inherit the position of a text parsed
// before.
TEST_P(Abandoned, RecordsTheCauseAtThePathAndNeverEnds)
{
    const AbandonCase& c = GetParam();
    Walk w = walk(c.document);
    EXPECT_EQ(w.result, -1);
    // The cause is the last record; it carries no text position even after
    // a text was parsed.
    ASSERT_FALSE(w.errors.empty());
    EXPECT_EQ(w.errors.back(), c.error + " @-1.-1--1.-1");
    EXPECT_EQ(w.calls, c.calls);
}

// A and B with A initial: a template that is complete up to the transition a case wants to fail
// in. The callbacks before the failure are then the same four lines wherever it is used.
const std::string twoLocations = "<location id=\"a\"><name>A</name></location>"
                                 "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>";

// The path tells how far the walk got. An unknown element is not added to it, so "<model/>" leaves
// it empty, while a known but misplaced root gives /template[1]. Elements are read ahead: the
// branchpoint stops the walk before the location in front of it is reported, and a missing system
// element does so before procEnd. In the ForwardReference case "c" exists, but in a later
// template, so it is not known yet. The byte 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot
// continue.
INSTANTIATE_TEST_SUITE_P(
    Reader, Abandoned,
    ::testing::Values(
        // libxml2's first message and its line follow the reader's own.
        AbandonCase{"EmptyText",
                    "",
                    "Malformed XML document (line 1: Extra content at the end of the document) @",
                    {}},
        AbandonCase{
            "NotXml", "system P;", "Malformed XML document (line 1: Document is empty) @", {}},
        AbandonCase{"Truncated",
                    "<nta><declaration>int x;</declaration><template><name>P</name>",
                    "Malformed XML document (line 1: Extra content at the end of the document)"
                    " @/nta/template[1]/name",
                    {"typeName(0, int, 0)", "declVar(x, 0, false)", "declVarEnd()"}},
        AbandonCase{"MismatchedTags",
                    nta(templateP("\n<location id=\"a\">\n</init>")),
                    "Malformed XML document (line 3: Opening and ending tag mismatch: "
                    "location line 2 and init) @",
                    {}},
        AbandonCase{"MessageOnTwoLines",
                    "<nta>\xc3\x28</nta>",
                    "Malformed XML document (line 1: Input is not proper UTF-8, indicate "
                    "encoding ! Bytes: 0xC3 0x28 0x3C 0x2F) @",
                    {}},
        AbandonCase{"UnknownRoot", "<model/>", "Unknown element model @", {}},
        AbandonCase{"OtherRoot", templateP(""), "Missing nta element @/template[1]", {}},
        AbandonCase{"EmptyRoot", "<nta/>", "Unexpected end of document @/nta", {}},
        AbandonCase{"UnknownElement",
                    nta(templateP("<location id=\"a\"/><branchpoint id=\"b\"/>") + SYSTEM),
                    "Unknown element branchpoint @/nta/template[1]/location[1]",
                    {"procBegin(P, 0)"}},
        AbandonCase{"InitNamesNoId",
                    nta(templateP("<init ref=\"x\"/>")),
                    "Unknown location id x @/nta/template[1]/init",
                    {"procBegin(P, 0)"}},
        AbandonCase{
            "ForwardReference",
            nta(templateP(twoLocations +
                          "<transition><source ref=\"a\"/><target ref=\"c\"/></transition>") +
                templateP("<location id=\"c\"/><init ref=\"c\"/>") + SYSTEM),
            "Unknown location id c @/nta/template[1]/transition[1]/target",
            {"procBegin(P, 0)", "procState(A, false)", "procState(B, false)", "procStateInit(A)"}},
        AbandonCase{
            "TargetFirst",
            nta(templateP(twoLocations +
                          "<transition><target ref=\"a\"/><source ref=\"b\"/></transition>") +
                SYSTEM),
            "Missing source @/nta/template[1]/transition[1]/target",
            {"procBegin(P, 0)", "procState(A, false)", "procState(B, false)", "procStateInit(A)"}},
        AbandonCase{
            "TargetWithoutRef",
            nta(templateP(twoLocations + "<transition><source ref=\"a\"/><target/></transition>") +
                SYSTEM),
            "Missing target @/nta/template[1]/transition[1]/target",
            {"procBegin(P, 0)", "procState(A, false)", "procState(B, false)", "procStateInit(A)"}},
        AbandonCase{
            "NoSystem",
            nta(templateP(twoLocations)),
            "Unexpected end of document @/nta",
            {"procBegin(P, 0)", "procState(A, false)", "procState(B, false)", "procStateInit(A)"}},
        AbandonCase{"NoSystemAfterInstantiation",
                    nta("<instantiation>S = P();</instantiation>"),
                    "Unexpected end of document @/nta",
                    {"instantiationBegin(S, P)", "instantiationEnd(S, P, 0)"}}),
    [](const ::testing::TestParamInfo<AbandonCase>& info) { return info.param.label; });

// A document of known elements in an order the walk does not accept, which ends the reading
// without abandoning it.
struct OrderCase
{
    const char* label;
    std::string document;
    Lines errors; // "message @path"
    Lines calls;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.label;
}

class OutOfOrder : public ORKA::testing::ParserCaseTest<OrderCase>
{ };

// In contrast to an abandoned walk the result is 0 and done() is called. In the first five cases
// process(P) is missing as well, since the system element lies behind the point where reading
// stopped, so the record is what tells the caller that the rest was left out.
TEST_P(OutOfOrder, TheFirstElementNotReadIsRecorded)
{
    const OrderCase& c = GetParam();
    Walk w = walk(c.document);
    EXPECT_EQ(w.result, 0);
    Lines errors;
    // Drops the position at the last " @" and keeps "message @path".
    for (const std::string& e : w.errors)
        errors.push_back(e.substr(0, e.rfind(" @")));
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(w.calls, c.calls);
}

// An element no step reads closes the open levels one after the other and is recorded at the end.
// A misplaced element inside a template therefore gives two records: first the missing initial
// state, since init was not reached, then the element itself. In InitAfterTransitions their paths
// differ, because the missing state is noticed at transition[1] while the unread element is the
// later init. The last case has no record: a template behind the system element is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Reader, OutOfOrder,
    ::testing::Values(
        OrderCase{"CommittedBeforeUrgent",
                  nta(templateP("<location id=\"a\"><committed/><urgent/></location>"
                                "<init ref=\"a\"/>") +
                      SYSTEM),
                  {"Missing initial state @/nta/template[1]/location[1]/urgent",
                   "Unexpected element urgent @/nta/template[1]/location[1]/urgent"},
                  {"procBegin(P, 0)", "procState(_a, false)", "procStateCommit(_a)", "procEnd()",
                   "done()"}},
        OrderCase{"DeclarationBeforeParameter",
                  nta("<template><name>P</name><declaration>int x;</declaration>"
                      "<parameter>int y</parameter><location id=\"a\"/><init ref=\"a\"/>"
                      "</template>" +
                      std::string(SYSTEM)),
                  {"Missing initial state @/nta/template[1]/parameter",
                   "Unexpected element parameter @/nta/template[1]/parameter"},
                  {"procBegin(P, 0)", "typeName(0, int, 0)", "declVar(x, 0, false)", "declVarEnd()",
                   "procEnd()", "done()"}},
        OrderCase{"InitAfterTransitions",
                  nta(templateP("<location id=\"a\"/>"
                                "<transition><source ref=\"a\"/><target ref=\"a\"/></transition>"
                                "<init ref=\"a\"/>") +
                      SYSTEM),
                  {"Missing initial state @/nta/template[1]/transition[1]",
                   "Unexpected element init @/nta/template[1]/init"},
                  {"procBegin(P, 0)", "procState(_a, false)", "procEdgeBegin(_a, _a)",
                   "procEdgeEnd(_a, _a)", "procEnd()", "done()"}},
        OrderCase{"Imports",
                  nta("<imports/><declaration>int x;</declaration>" + std::string(SYSTEM)),
                  {"Unexpected element imports @/nta/imports"},
                  {"done()"}},
        OrderCase{"TemplateAfterInstantiation",
                  nta("<instantiation></instantiation>" +
                      templateP("<location id=\"a\"/><init ref=\"a\"/>") + SYSTEM),
                  {"Unexpected element template @/nta/template[1]"},
                  {"done()"}},
        // Nothing after the system element is read.
        OrderCase{"TemplatesAfterSystem",
                  nta(std::string(SYSTEM) + templateP("<location id=\"a\"/><init ref=\"a\"/>")),
                  {},
                  {"process(P)", "done()"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.label; });

// --- Refusals of the builder.

struct RefusalCase
{
    // Handed to the builder's throwAt and also used as the test's name, so each callback can have
    // just one case here.
    const char* callback; // the callback that throws
    // Contains the refused call as well: the builder records it before it throws.
    Lines calls;
    // One entry for each time the callback was refused, in walk order.
    Lines errors; // "message @path"
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.callback;
}

class Refusals : public ORKA::testing::ParserCaseTest<RefusalCase>
{ };

// Two templates: locations A (urgent, committed) and B, an edge with a guard
// and a nail, and a second edge without labels.
const std::string refusalDocument =
    nta(templateP("<location id=\"a\"><name>A</name><urgent/><committed/></location>"
                  "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
                  "<transition><source ref=\"a\"/><target ref=\"b\"/>"
                  "<label kind=\"guard\">x</label><nail/></transition>"
                  "<transition><source ref=\"b\"/><target ref=\"a\"/></transition>") +
        "<template><name>Q</name><declaration>int y;</declaration><location id=\"c\"/>"
        "<init ref=\"c\"/></template>" +
        SYSTEM);

// A refusal costs a record and the steps that depended on the call, but the result stays 0 and
// done() is always reached. How much is skipped depends on the callback, which is why each case
// lists the whole trace.
TEST_P(Refusals, AreRecordedAndTheWalkGoesOn)
{
    const RefusalCase& c = GetParam();
    TraceBuilder builder;
    // Applies to every call of that name, not just the first: procState throws for A, B and the
    // location of Q, giving three records.
    builder.throwAt = c.callback;
    Walk w = walkWith(builder, refusalDocument);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.calls, c.calls);
    Lines errors;
    for (const std::string& e : w.errors)
        errors.push_back(e.substr(0, e.rfind(" @")));
    EXPECT_EQ(errors, c.errors);
}

// The cases differ in what is lost. Refusing procState skips that location's commit and urgent
// calls, yet edges still use its name. Refusing procStateCommit skips just the urgent call after
// it. A refused procStateInit brings no extra record about a missing initial state, and after a
// refused procEdgeEnd or procEnd nothing is left out. A refused procBegin drops the whole template
// and all that follows, so done() comes next. Paths name the element read ahead, such as
// /nta/system for the procEnd of Q.
INSTANTIATE_TEST_SUITE_P(
    Reader, Refusals,
    ::testing::Values(
        // The rest of the location's calls are skipped. The path is that of
        // the elements opened last: the location's committed element, then
        // the init element that follows the last location.
        RefusalCase{"procState",
                    {"procBegin(P, 0)",     "procState(A, false)",
                     "procState(B, false)", "procStateInit(A)",
                     "procEdgeBegin(A, B)", "exprId(x)",
                     "procGuard()",         "procEdgeEnd(A, B)",
                     "procEdgeBegin(B, A)", "procEdgeEnd(B, A)",
                     "procEnd()",           "procBegin(Q, 0)",
                     "typeName(0, int, 0)", "declVar(y, 0, false)",
                     "declVarEnd()",        "procState(_c, false)",
                     "procStateInit(_c)",   "procEnd()",
                     "process(P)",          "done()"},
                    {"procState refused @/nta/template[1]/location[1]/committed",
                     "procState refused @/nta/template[1]/init",
                     "procState refused @/nta/template[2]/init"}},
        RefusalCase{"procStateCommit",
                    {"procBegin(P, 0)",     "procState(A, false)",  "procStateCommit(A)",
                     "procState(B, false)", "procStateInit(A)",     "procEdgeBegin(A, B)",
                     "exprId(x)",           "procGuard()",          "procEdgeEnd(A, B)",
                     "procEdgeBegin(B, A)", "procEdgeEnd(B, A)",    "procEnd()",
                     "procBegin(Q, 0)",     "typeName(0, int, 0)",  "declVar(y, 0, false)",
                     "declVarEnd()",        "procState(_c, false)", "procStateInit(_c)",
                     "procEnd()",           "process(P)",           "done()"},
                    {"procStateCommit refused @/nta/template[1]/location[1]/committed"}},
        RefusalCase{"procStateInit",
                    {"procBegin(P, 0)",     "procState(A, false)",
                     "procStateCommit(A)",  "procStateUrgent(A)",
                     "procState(B, false)", "procStateInit(A)",
                     "procEdgeBegin(A, B)", "exprId(x)",
                     "procGuard()",         "procEdgeEnd(A, B)",
                     "procEdgeBegin(B, A)", "procEdgeEnd(B, A)",
                     "procEnd()",           "procBegin(Q, 0)",
                     "typeName(0, int, 0)", "declVar(y, 0, false)",
                     "declVarEnd()",        "procState(_c, false)",
                     "procStateInit(_c)",   "procEnd()",
                     "process(P)",          "done()"},
                    {"procStateInit refused @/nta/template[1]/init",
                     "procStateInit refused @/nta/template[2]/init"}},
        // The rest of the transition is not read; its label then stands
        // where no step reads it, which ends the walk of the document
        // without a further record.
        RefusalCase{"procEdgeBegin",
                    {"procBegin(P, 0)", "procState(A, false)", "procStateCommit(A)",
                     "procStateUrgent(A)", "procState(B, false)", "procStateInit(A)",
                     "procEdgeBegin(A, B)", "procEnd()", "done()"},
                    {"procEdgeBegin refused @/nta/template[1]/transition[1]/label[1]"}},
        RefusalCase{"procEdgeEnd",
                    {"procBegin(P, 0)",     "procState(A, false)",
                     "procStateCommit(A)",  "procStateUrgent(A)",
                     "procState(B, false)", "procStateInit(A)",
                     "procEdgeBegin(A, B)", "exprId(x)",
                     "procGuard()",         "procEdgeEnd(A, B)",
                     "procEdgeBegin(B, A)", "procEdgeEnd(B, A)",
                     "procEnd()",           "procBegin(Q, 0)",
                     "typeName(0, int, 0)", "declVar(y, 0, false)",
                     "declVarEnd()",        "procState(_c, false)",
                     "procStateInit(_c)",   "procEnd()",
                     "process(P)",          "done()"},
                    {"procEdgeEnd refused @/nta/template[1]/transition[2]",
                     "procEdgeEnd refused @/nta/template[2]"}},
        RefusalCase{"procBegin",
                    {"procBegin(P, 0)", "done()"},
                    {"procBegin refused @/nta/template[1]/location[1]"}},
        RefusalCase{"procEnd",
                    {"procBegin(P, 0)",     "procState(A, false)",
                     "procStateCommit(A)",  "procStateUrgent(A)",
                     "procState(B, false)", "procStateInit(A)",
                     "procEdgeBegin(A, B)", "exprId(x)",
                     "procGuard()",         "procEdgeEnd(A, B)",
                     "procEdgeBegin(B, A)", "procEdgeEnd(B, A)",
                     "procEnd()",           "procBegin(Q, 0)",
                     "typeName(0, int, 0)", "declVar(y, 0, false)",
                     "declVarEnd()",        "procState(_c, false)",
                     "procStateInit(_c)",   "procEnd()",
                     "process(P)",          "done()"},
                    {"procEnd refused @/nta/template[2]", "procEnd refused @/nta/system"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.callback; });

// throwOtherAt raises a std::runtime_error, which is not one of the builder's refusals. It has to
// leave parseXMLBuffer unchanged instead of turning into a record, and the handler must let go of
// the walk's path on that way out too.
TEST_F(Reader, OtherExceptionsPassThroughAndTheHandlerForgetsThePath)
{
    TraceBuilder builder;
    builder.throwOtherAt = "procStateInit";
    ErrorHandler handler;
    const std::string document = nta(templateP("<location id=\"a\"/><init ref=\"a\"/>") + SYSTEM);
    EXPECT_THROW(parseXMLBuffer(document.c_str(), &builder, &handler, true), std::runtime_error);
    // A record made afterwards asks no destroyed path for its text.
    handler.handleError("%s", "later");
    // Exactly one: the record made just above. The exception itself left none.
    ASSERT_EQ(handler.getErrors().size(), 1u);
    EXPECT_EQ(handler.getErrors()[0].xpath, "");

    // The same after a completed and after an abandoned walk.
    for (const std::string& text : {document, std::string("<nta/>")}) {
        // The first text completes, the second, "<nta/>", is abandoned. The return value is
        // ignored because only the state of the handler afterwards matters.
        TraceBuilder other;
        ErrorHandler after;
        parseXMLBuffer(text.c_str(), &other, &after, true);
        after.handleError("%s", "later");
        // Looks at the last record because the abandoned walk has already added one of its own,
        // which does have a path.
        EXPECT_EQ(after.getErrors().back().xpath, "");
    }
}

// The same document is read twice with nothing but the flag changed, each time with its own
// builder and handler so that the outcomes cannot mix. Both walks return 0: the syntax error of
// the new one is a record, not a reason to stop.
TEST_F(Reader, OldSyntaxFlagReachesTheParser)
{
    // "select" is a keyword of the new syntax only, so the same text parses
    // differently.
    const std::string document = nta("<declaration>int select;</declaration>" +
                                     templateP("<location id=\"a\"/><init ref=\"a\"/>") + SYSTEM);
    TraceBuilder newBuilder, oldBuilder;
    ErrorHandler newErrors, oldErrors;
    EXPECT_EQ(parseXMLBuffer(document.c_str(), &newBuilder, &newErrors, true), 0);
    EXPECT_EQ(parseXMLBuffer(document.c_str(), &oldBuilder, &oldErrors, false), 0);
    EXPECT_TRUE(newErrors.hasErrors());
    EXPECT_FALSE(oldErrors.hasErrors());
    // Entry 0 is the type name, entry 1 the variable. In the old syntax the word is an ordinary
    // identifier, which reaches the builder with an underscore in front.
    EXPECT_EQ(oldBuilder.trace[1].substr(0, oldBuilder.trace[1].find(" @")),
              "declVar(_select, 0, false)");
}

// The external entity points at a real file and the inner one holds a declaration, so fetching or
// expanding either would show as a declVar callback for "leaked" or "inlined".
TEST_F(Reader, EntitiesAreNeitherFetchedNorExpanded)
{
    // Must be a writable array, because mkstemp replaces the six X characters with the name it
    // picks.
    char path[] = "/tmp/xmlreader_entityXXXXXX";
    int fd = mkstemp(path);
    ASSERT_NE(fd, -1);
    const std::string secret = "int leaked;";
    ASSERT_EQ(write(fd, secret.data(), secret.size()), static_cast<ssize_t>(secret.size()));
    close(fd);

    const std::string document = std::string("<!DOCTYPE nta [<!ENTITY ext SYSTEM \"file://") +
        path +
        "\"><!ENTITY inner \"int inlined;\">]>"
        "<nta><declaration>int a; &ext; &inner;</declaration>"
        "<template><name>P</name><declaration>&ext;</declaration>"
        "<location id=\"a\"/><init ref=\"a\"/></template>" +
        SYSTEM + "</nta>";
    Walk w = walk(document);
    // Removed after the walk, not before: with the file already gone, an attempt to fetch it would
    // fail unnoticed and the test would prove nothing.
    unlink(path);
    EXPECT_EQ(w.result, 0);
    // A text with a reference is not the text written: it is refused, not
    // read around the reference.
    EXPECT_EQ(w.calls,
              (Lines{"procBegin(P, 0)", "procState(_a, false)", "procStateInit(_a)", "procEnd()",
                     "process(P)", "done()"}));
    // One record for each refused text, naming its first reference: "inner" in the global
    // declaration goes unmentioned. "int a;" before the references is not declared either, while
    // the name, location and system line are read as usual.
    EXPECT_EQ(
        w.errors,
        (Lines{"Unexpected entity reference ext @/nta/declaration @-1.-1--1.-1",
               "Unexpected entity reference ext @/nta/template[1]/declaration @-1.-1--1.-1"}));
}

TEST_F(Reader, LargeDeclarationArrivesAsOneText)
{
    // About 100 KB, with entities and a CDATA section in the middle.
    std::string declarations;
    const int count = 6000;
    // Each declaration takes one line and ends in a comment, so variable i sits on line i + 1. The
    // middle line goes into a CDATA section, where "&lt;" stays as written; being inside a
    // comment, it does not disturb the parse.
    for (int i = 0; i < count; ++i) {
        std::string line = "int v" + std::to_string(i) + "; // a &lt; b\n";
        declarations += i == count / 2 ? "<![CDATA[" + line + "]]>" : line;
    }
    // Guards the point of the test: a smaller count or shorter lines could otherwise turn this
    // into a small text without anyone noticing.
    ASSERT_GT(declarations.size(), 100000u);
    Walk w = walk(nta("<declaration>" + declarations + "</declaration>" +
                      templateP("<location id=\"a\"/><init ref=\"a\"/>") + SYSTEM));
    EXPECT_EQ(w.result, 0);
    // The open bracket in the prefix keeps declVarEnd() out of the count.
    EXPECT_EQ(std::count_if(w.calls.begin(), w.calls.end(),
                            [](const std::string& c) { return c.rfind("declVar(", 0) == 0; }),
              count);
    EXPECT_EQ(w.calls.back(), "done()");
    EXPECT_EQ(w.errors, Lines{});
    // The last declaration sits on the last line of the one text, at the
    // columns it has when parsed alone.
    const std::string lastName = "v" + std::to_string(count - 1);
    TraceBuilder alone;
    ErrorHandler aloneErrors;
    parseQOL(("int " + lastName + ";").c_str(), &alone, &aloneErrors, true, PART_DECLARATIONS);
    // Type name, variable and end of declaration; the next line picks the variable by its index
    // and needs this to hold.
    ASSERT_EQ(alone.trace.size(), 3u);
    std::string expected = alone.trace[1];
    // Turns the position of the lone parse into the one inside the large text: " @1." becomes "
    // @6000." and "-1." becomes "-6000.", with the columns untouched. If a pattern were not found,
    // replace would get npos and throw, so a changed position format fails the test instead of
    // slipping through.
    expected.replace(expected.find(" @1."), 4, " @" + std::to_string(count) + ".");
    expected.replace(expected.find("-1."), 3, "-" + std::to_string(count) + ".");
    // A column counted from the start of the text, or a line count lost at the CDATA section,
    // would leave this line out of the trace.
    EXPECT_NE(std::find(w.trace.begin(), w.trace.end(), expected), w.trace.end()) << expected;
}

// The same document is read once from disk and once from memory, and the callbacks must agree. It
// is indented and spread over lines, so blanks between elements are covered as well.
TEST_F(Reader, FilesAreReadLikeBuffers)
{
    char path[] = "/tmp/xmlreader_fileXXXXXX";
    int fd = mkstemp(path);
    ASSERT_NE(fd, -1);
    const std::string document =
        nta("\n  <declaration>int x;</declaration>\n  " +
            templateP("\n    <location id=\"a\">\n      <name>A</name>\n    </location>\n"
                      "    <init ref=\"a\"/>\n  ") +
            "\n  " + SYSTEM + "\n");
    ASSERT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
    close(fd);

    TraceBuilder fromFile;
    ErrorHandler fileErrors;
    int result = parseXMLFile(path, &fromFile, &fileErrors, true);
    // Needed for the second half too: the same path is read again below as a file that no longer
    // exists.
    unlink(path);
    Walk fromBuffer = walk(document);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(finish(result, fromFile, fileErrors).calls, fromBuffer.calls);
    EXPECT_EQ(errorLines(fileErrors), Lines{});

    TraceBuilder missing;
    ErrorHandler missingErrors;
    // An unreadable file counts as an abandoned walk. The record names the file but has neither
    // path nor position, hence the empty part between the two marks.
    EXPECT_EQ(parseXMLFile(path, &missing, &missingErrors, true), -1);
    EXPECT_EQ(errorLines(missingErrors),
              Lines{"Cannot read " + std::string(path) + " @ @-1.-1--1.-1"});
    // The builder hears nothing at all, not even done().
    EXPECT_EQ(missing.trace, Lines{});
}

} // namespace
