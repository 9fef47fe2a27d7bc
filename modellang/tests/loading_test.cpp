#include <gtest/gtest.h>

#include <libxml/xmlerror.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "modellang/loading.h"
#include "modellang/parser.h"
#include "modellang/systembuilder.h"
#include "parserfixture.h"
#include "tracebuilder.h"

using namespace ORKA;
using ORKA::testing::positionText;

namespace {

using Lines = std::vector<std::string>;
using Loading = ORKA::testing::ParserTest;

// "message @path @position" per record.
Lines records(const std::vector<ErrorHandler::error_t>& list)
{
    Lines lines;
    for (const ErrorHandler::error_t& e : list)
        lines.push_back(e.msg + " @" + e.xpath + " @" +
                        positionText(e.first_line, e.first_column, e.last_line, e.last_column));
    return lines;
}

bool typed(const expression_t& e)
{
    return !e.empty() && !(e.getType().getBase() == type_t::UNKNOWN);
}

// Two templates. P: locations A (invariant) and B, one edge with all four
// labels. Q: locations C and D; `qInvariant` on D, `qGuard` on its second
// edge.
std::string model(const std::string& qInvariant = "y &lt;= 3", const std::string& qGuard = "y > 0",
                  const std::string& pGuard = "x &gt; 0 &amp;&amp; c &gt;= 2")
{
    return "<nta><declaration>int x; clock c; chan ch; broadcast chan b;</declaration>"
           "<template><name>P</name><location id=\"a\"><name>A</name>"
           "<label kind=\"invariant\">c &lt;= 5</label></location>"
           "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/>"
           "<label kind=\"select\">i : int[0,2]</label>"
           "<label kind=\"guard\">" +
        pGuard +
        "</label>"
        "<label kind=\"synchronisation\">b!</label>"
        "<label kind=\"assignment\">x = x + i, c = 0</label></transition></template>"
        "<template><name>Q</name><declaration>int y;</declaration>"
        "<location id=\"c\"><name>C</name></location>"
        "<location id=\"d\"><name>D</name><label kind=\"invariant\">" +
        qInvariant +
        "</label></location><init ref=\"c\"/>"
        "<transition><source ref=\"c\"/><target ref=\"d\"/></transition>"
        "<transition><source ref=\"d\"/><target ref=\"c\"/>"
        "<label kind=\"guard\">" +
        qGuard +
        "</label></transition></template>"
        "<system>system P, Q;</system></nta>";
}

TEST_F(Loading, WellFormedDocumentIsAcceptedAndTyped)
{
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_TRUE(parseXMLBuffer(model().c_str(), &handler, &system, true));
    EXPECT_EQ(records(handler.getErrors()), Lines{});
    EXPECT_EQ(records(handler.getWarnings()), Lines{});

    ASSERT_EQ(system.getTemplates().size(), 2u);
    template_t& p = system.getTemplates()[0];
    ASSERT_EQ(p.states.size(), 2u);
    ASSERT_EQ(p.edges.size(), 1u);
    EXPECT_EQ(p.initialLocation, p.states[0].symbol);
    EXPECT_EQ(p.states[1].symbol.getName(), "B");
    // The checker typed the operator expressions, which the builder leaves
    // untyped.
    EXPECT_TRUE(typed(p.states[0].invariant));
    EXPECT_TRUE(typed(p.edges[0].guard));
    EXPECT_TRUE(typed(p.edges[0].assignment));
    EXPECT_FALSE(p.edges[0].sync.empty());
    EXPECT_EQ(p.edges[0].guard.toString(), "x > 0 && c >= 2");
    ASSERT_EQ(system.getProcesses().size(), 2u);
    EXPECT_EQ(system.getProcesses()[1].templ, &system.getTemplates()[1]);
}

TEST_F(Loading, SyntaxErrorsKeepTheTypeCheckerAway)
{
    // The invariant of Q's location D would be refused by the checker.
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_FALSE(
        parseXMLBuffer(model("y = 1", "y > 0", "x &gt; ").c_str(), &handler, &system, true));
    ASSERT_FALSE(handler.getErrors().empty());
    for (const ErrorHandler::error_t& e : handler.getErrors())
        EXPECT_EQ(e.xpath, "/nta/template[1]/transition[1]/label[2]") << e.msg;
    EXPECT_EQ(handler.getErrors()[0].msg.rfind("syntax error", 0), 0u);
}

TEST_F(Loading, TypeErrorsCarryTheCheckersPaths)
{
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_FALSE(parseXMLBuffer(model("y = 1", "y = 2").c_str(), &handler, &system, true));
    EXPECT_EQ(records(handler.getErrors()),
              (Lines{"Invariant must be side effect free "
                     "@/nta/template[2]/location[2]/label[@kind=\"invariant\"] @1.1-1.6",
                     "Guard must be side effect free "
                     "@/nta/template[2]/transition[2]/label[@kind=\"guard\"] @1.1-1.6"}));
}

TEST_F(Loading, WarningsDoNotFailTheLoad)
{
    std::string document = model();
    document.replace(document.find("x = x + i, c = 0"), 16, "x == i");
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_TRUE(parseXMLBuffer(document.c_str(), &handler, &system, true));
    EXPECT_EQ(records(handler.getWarnings()),
              Lines{"Expression does not have any effect "
                    "@/nta/template[1]/transition[1]/label[@kind=\"assignment\"] @1.1-1.7"});
}

struct Refusal
{
    const char* label;
    const char* replaced; // a piece of the model's document
    const char* by;
    Lines errors;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.label;
}

class BuilderRefusals : public ORKA::testing::ParserCaseTest<Refusal>
{ };

TEST_P(BuilderRefusals, AreRecordedAtTheReadersPath)
{
    // The records carry the position of the last text parsed.
    const Refusal& c = GetParam();
    std::string document = model();
    ASSERT_NE(document.find(c.replaced), std::string::npos);
    document.replace(document.find(c.replaced), std::string(c.replaced).size(), c.by);
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_FALSE(parseXMLBuffer(document.c_str(), &handler, &system, true));
    EXPECT_EQ(records(handler.getErrors()), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Loading, BuilderRefusals,
    ::testing::Values(
        // A second location named A, the last of its template: the walk has
        // looked ahead to the init element.
        Refusal{"DuplicateLocation",
                "<init ref=\"a\"/>",
                "<location id=\"a2\"><name>A</name></location><init ref=\"a\"/>",
                {"Duplicate definition of A @/nta/template[1]/init @1.1-1.7"}},
        // Ids are global, names are not: Q cannot refer to P's location. The
        // label of the refused edge then stands where the walk reads
        // nothing more, without a further record.
        Refusal{"EdgeToAnotherTemplate",
                "<source ref=\"d\"/>",
                "<source ref=\"a\"/>",
                {"No such location (source) @/nta/template[2]/transition[2]/label[1] "
                 "@1.1-1.7"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

struct FailedDocument
{
    const char* label;
    std::string document;
    Lines errors;
};

void PrintTo(const FailedDocument& c, std::ostream* out)
{
    *out << c.label;
}

class PartialDocuments : public ORKA::testing::ParserCaseTest<FailedDocument>
{ };

TEST_P(PartialDocuments, AreNeverAccepted)
{
    // What was read before the walk stopped is clean, so only the cause of
    // the stop fails the load.
    const FailedDocument& c = GetParam();
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_FALSE(parseXMLBuffer(c.document.c_str(), &handler, &system, true));
    EXPECT_EQ(records(handler.getErrors()), c.errors);
}

std::string cut(const std::string& text, const std::string& from)
{
    return text.substr(0, text.find(from));
}

INSTANTIATE_TEST_SUITE_P(
    Loading, PartialDocuments,
    ::testing::Values(
        FailedDocument{"Truncated",
                       cut(model(), "<system>"),
                       {"Malformed XML document (line 1: Extra content at the end of the "
                        "document) @/nta/template[2] @-1.-1--1.-1"}},
        FailedDocument{"NoSystem",
                       cut(model(), "<system>") + "</nta>",
                       {"Unexpected end of document @/nta @-1.-1--1.-1"}},
        FailedDocument{"UnknownElement",
                       cut(model(), "<template><name>Q") + "<queries/>" +
                           model().substr(model().find("<template><name>Q")),
                       {"Unknown element queries @/nta/template[1] @-1.-1--1.-1"}},
        FailedDocument{"ForwardReference",
                       cut(model(), "<transition>") +
                           "<transition><source ref=\"a\"/><target ref=\"d\"/></transition>"
                           "</template>" +
                           model().substr(model().find("<template><name>Q")),
                       {"Unknown location id d @/nta/template[1]/transition[1]/target "
                        "@-1.-1--1.-1"}},
        FailedDocument{"ElementOutOfOrder",
                       cut(model(), "<template><name>Q") + "<imports/>" +
                           model().substr(model().find("<template><name>Q")),
                       {"Unexpected element imports @/nta/imports @-1.-1--1.-1"}}),
    [](const ::testing::TestParamInfo<FailedDocument>& info) { return info.param.label; });

TEST_F(Loading, MalformedDocumentLevels)
{
    const char* const text = "<nta><declaration>int x;</declaration>";
    ORKA::testing::TraceBuilder builder;
    ErrorHandler builderErrors;
    EXPECT_EQ(parseXMLBuffer(text, &builder, &builderErrors, true), -1);
    TimedAutomataSystem system;
    ErrorHandler modelErrors;
    EXPECT_FALSE(parseXMLBuffer(text, &modelErrors, &system, true));
    EXPECT_EQ(records(modelErrors.getErrors()), records(builderErrors.getErrors()));
    EXPECT_EQ(modelErrors.getErrors().size(), 1u);
}

// Counts what libxml2 gives the thread's own handler.
void countMessage(void* count, xmlErrorPtr)
{
    ++*static_cast<int*>(count);
}

TEST_F(Loading, LibxmlMessagesGoToTheRecordsOnly)
{
    char directory[] = "/tmp/loading_dirXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    // A handler of the caller's own sees nothing of a load and is still in
    // place after it.
    int seen = 0;
    xmlSetStructuredErrorFunc(&seen, &countMessage);
    ::testing::internal::CaptureStderr();
    ORKA::testing::TraceBuilder builder;
    ErrorHandler handler;
    // A mismatch, a warning before a fatal error, and a read that libxml2
    // reports as an I/O error.
    EXPECT_EQ(parseXMLBuffer("<nta>\n<template>\n</transition>", &builder, &handler, true), -1);
    EXPECT_EQ(parseXMLBuffer("<nta xmlns:a=\"x y\">\n<declaration>int x;</nta>", &builder, &handler,
                             true),
              -1);
    EXPECT_EQ(parseXMLFile(directory, &builder, &handler, true), -1);
    std::string written = ::testing::internal::GetCapturedStderr();
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    rmdir(directory);
    EXPECT_EQ(written, "");
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(records(handler.getErrors()),
              (Lines{"Malformed XML document (line 3: Opening and ending tag mismatch: template "
                     "line 2 and transition) @ @-1.-1--1.-1",
                     "Malformed XML document (line 2: Opening and ending tag mismatch: "
                     "declaration line 2 and nta) @ @-1.-1--1.-1",
                     "Malformed XML document (line 1: Extra content at the end of the document) "
                     "@ @-1.-1--1.-1"}));
    parseXMLBuffer("<nta>", &builder, &handler, true);
    EXPECT_EQ(seen, 0);
}

TEST_F(Loading, DocumentsOver2GiBAreRefused)
{
    // 2 GiB of text, one byte more than an int counts, in 1 MiB of memory:
    // one shared chunk mapped over and over, then a chunk of zeros that ends
    // the text.
    const size_t chunk = size_t{1} << 20;
    const size_t chunks = 2048;
    int fd = memfd_create("document", 0);
    ASSERT_NE(fd, -1);
    const std::string filler(chunk, ' ');
    ASSERT_EQ(write(fd, filler.data(), chunk), static_cast<ssize_t>(chunk));
    void* region = mmap(nullptr, (chunks + 1) * chunk, PROT_READ,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    char* text = static_cast<char*>(region);
    for (size_t i = 0; i < chunks; ++i)
        ASSERT_NE(mmap(text + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0),
                  MAP_FAILED);
    close(fd);

    // Measuring the text takes seconds: once, through the server's loader.
    TimedAutomataSystem system;
    ErrorHandler handler;
    EXPECT_FALSE(parseXMLBuffer(text, &handler, &system, true));
    munmap(region, (chunks + 1) * chunk);
    EXPECT_EQ(records(handler.getErrors()),
              Lines{"XML document too large (over 2 GiB) @ @-1.-1--1.-1"});
    EXPECT_TRUE(system.getTemplates().empty());
}

// libxml2 builds no text node over 10,000,000 bytes and reports it as if
// memory had run out, and looks through no more input than that at once,
// which it reports as an internal error: either way the document is refused
// as too large. A comment splits a text into pieces that each count alone.
TEST_F(Loading, TextsOverLibxml2sLimitAreRefusedAsTooLarge)
{
    const size_t limit = 10000000;
    auto document = [](const std::string& declaration) {
        return "<nta>\n<declaration>" + declaration +
            "</declaration><template><name>P</name><location id=\"a\"/><init ref=\"a\"/>"
            "</template><system>system P;</system></nta>";
    };
    const std::string declaration = "int x;";
    const std::string atLimit = declaration + std::string(limit - declaration.size(), ' ');
    struct Row
    {
        const char* name;
        std::string text;
        Lines errors;
    };
    const Row rows[] = {
        {"at the limit", document(atLimit), {}},
        {"one byte more",
         document(atLimit + " "),
         {"XML text too large (line 2: over 10000000 bytes) @/nta/declaration @-1.-1--1.-1"}},
        {"in CDATA",
         document("<![CDATA[" + atLimit + "]]>&lt;"),
         {"XML text too large (line 2: over 10000000 bytes) @/nta/declaration @-1.-1--1.-1"}},
        {"split by a comment", document(atLimit + "<!-- -->int y;" + atLimit.substr(6)), {}},
        // A CDATA section is looked through in one go with the input held
        // before it: at the limit there is no room for that.
        {"a CDATA section at the limit",
         document("<![CDATA[" + atLimit + "]]>"),
         {"XML text too large (line 2: over 10000000 bytes) @/nta/declaration @-1.-1--1.-1"}},
        {"a CDATA section with room", document("<![CDATA[" + atLimit.substr(10000) + "]]>"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimedAutomataSystem system;
        ErrorHandler handler;
        // Never std::bad_alloc.
        EXPECT_EQ(parseXMLBuffer(row.text.c_str(), &handler, &system, true), row.errors.empty());
        EXPECT_EQ(records(handler.getErrors()), row.errors);
    }
}

// The loader reads every byte it is given: a UTF-16 document, whose units
// hold zero bytes, carriage returns and line feeds, loads in each form
// libxml2 tells, and UCS-4 and EBCDIC are refused by name, not as an empty
// or cut document.
TEST_F(Loading, EveryByteOfTheDocumentIsRead)
{
    // U+010D and U+0D0A hold the bytes 0D and 0A in either byte order.
    const std::u16string text =
        u"<nta><declaration>// \u010D \u0D0A\r\nclock x;\r\nint i;</declaration>"
        u"<template><name>P</name><location id=\"a\"><name>A</name></location>"
        u"<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
        u"<transition><source ref=\"a\"/><target ref=\"b\"/>"
        u"<label kind=\"guard\">x &gt; 1</label></transition></template>"
        u"<system>system P;</system></nta>\r\n";
    const std::u16string declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + text;
    auto bytes = [](const std::u16string& units, bool bigEndian) {
        std::string out;
        for (char16_t unit : units) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        }
        return out;
    };
    auto ucs4 = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii)
            out += std::string(3, '\0') + c;
        return out;
    };
    const std::string unsupported = "Malformed XML document (line 1: Unsupported encoding ";
    const struct
    {
        const char* name;
        std::string document;
        Lines errors;
    } rows[] = {
        {"UTF-16LE with mark", "\xFF\xFE" + bytes(text, false), {}},
        {"UTF-16BE with mark", "\xFE\xFF" + bytes(text, true), {}},
        {"UTF-16LE declared", bytes(declared, false), {}},
        {"UTF-16BE declared", bytes(declared, true), {}},
        {"UCS-4",
         ucs4("<?xml version=\"1.0\" encoding=\"UCS-4\"?>\n<nta/>"),
         {unsupported + "ISO-10646-UCS-4) @ @-1.-1--1.-1"}},
        {"EBCDIC undeclared",
         "\x4C\x95\xA3\x81\x6E\x4C\x61\x95\xA3\x81\x6E",
         {unsupported + "EBCDIC) @ @-1.-1--1.-1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_EQ(parseXMLBuffer(row.document, &handler, &system, true), row.errors.empty());
        EXPECT_EQ(records(handler.getErrors()), row.errors);
        if (!row.errors.empty())
            continue;
        std::string globals;
        for (const variable_t& v : system.getGlobals().variables)
            globals += v.symbol.getName() + " ";
        EXPECT_EQ(globals, "t(0) x i ");
        ASSERT_EQ(system.getTemplates().size(), 1u);
        const template_t& p = system.getTemplates()[0];
        ASSERT_EQ(p.states.size(), 2u);
        EXPECT_EQ(p.states[1].symbol.getName(), "B");
        ASSERT_EQ(p.edges.size(), 1u);
        EXPECT_EQ(p.edges[0].guard.toString(), "x > 1");
    }
}

TEST_F(Loading, TheHandlerKeepsNoPathOfTheLoad)
{
    // After reading only, and after the type checker reported.
    const std::string documents[] = {model(), model("y = 1"), "<nta/>"};
    for (const std::string& document : documents) {
        TimedAutomataSystem system;
        ErrorHandler handler;
        parseXMLBuffer(document.c_str(), &handler, &system, true);
        handler.handleError("%s", "later");
        EXPECT_EQ(handler.getErrors().back().xpath, "");
        EXPECT_EQ(handler.getErrors().back().first_line, -1);
    }
}

TEST_F(Loading, FilesAndTexts)
{
    char path[] = "/tmp/loading_modelXXXXXX";
    int fd = mkstemp(path);
    ASSERT_NE(fd, -1);
    const std::string document = model();
    ASSERT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
    close(fd);
    {
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_TRUE(parseXMLFile(path, &handler, &system, true));
        EXPECT_EQ(system.getTemplates().size(), 2u);
        EXPECT_EQ(system.getProcesses().size(), 2u);
    }
    unlink(path);
    {
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_FALSE(parseXMLFile(path, &handler, &system, true));
        EXPECT_EQ(records(handler.getErrors()),
                  Lines{"Cannot read " + std::string(path) + " @ @-1.-1--1.-1"});
    }

    const char* const text = "int x;\n"
                             "process P() { state a, b; init a;"
                             " trans a -> b { guard x > 1; assign x = 0; }; }\n"
                             "system P;";
    {
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_TRUE(parseQOL(text, &handler, &system, true));
        ASSERT_EQ(system.getTemplates().size(), 1u);
        ASSERT_EQ(system.getTemplates()[0].edges.size(), 1u);
        EXPECT_TRUE(typed(system.getTemplates()[0].edges[0].guard));
    }
    {
        FILE* stream = tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fputs(text, stream);
        std::rewind(stream);
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_TRUE(parseQOL(stream, &handler, &system, true));
        std::fclose(stream);
        EXPECT_EQ(system.getProcesses().size(), 1u);
    }
    {
        // A type error in a whole-model text: the checker's message.
        TimedAutomataSystem system;
        ErrorHandler handler;
        EXPECT_FALSE(parseQOL("int x; process P() { state a {x = 1}; init a; } system P;", &handler,
                              &system, true));
        ASSERT_EQ(handler.getErrors().size(), 1u);
        EXPECT_EQ(handler.getErrors()[0].msg, "Invariant must be side effect free");
    }
}

TEST_F(Loading, Expressions)
{
    TimedAutomataSystem system;
    ErrorHandler modelErrors;
    ASSERT_TRUE(parseXMLBuffer(model().c_str(), &modelErrors, &system, true));

    ErrorHandler handler;
    expression_t sum = parseExpression("x + 1", &handler, &system, true);
    EXPECT_FALSE(handler.hasErrors());
    ASSERT_FALSE(sum.empty());
    EXPECT_EQ(sum.getKind(), Constants::PLUS);
    EXPECT_EQ(sum.getType().getBase(), type_t::INT);
    EXPECT_EQ(sum.getPosition().last_column, 6);

    // A clock comparison is typed as a condition on clocks.
    expression_t bound = parseExpression("c < 3", &handler, &system, true);
    ASSERT_FALSE(bound.empty());
    EXPECT_TRUE(typed(bound));
    EXPECT_FALSE(bound.getType().getBase() == type_t::INT);

    ErrorHandler emptyErrors;
    EXPECT_TRUE(parseExpression("", &emptyErrors, &system, true).empty());
    ASSERT_TRUE(emptyErrors.hasErrors());
    EXPECT_EQ(emptyErrors.getErrors()[0].msg.rfind("syntax error", 0), 0u);

    // Template names are not global variables: the builder refuses, and the
    // checker does not run.
    ErrorHandler unknownErrors;
    expression_t unknown = parseExpression("y + 1", &unknownErrors, &system, true);
    ASSERT_FALSE(unknown.empty());
    EXPECT_FALSE(typed(unknown));
    EXPECT_EQ(records(unknownErrors.getErrors()), Lines{"Unknown identifier: y @ @1.1-1.2"});
}

} // namespace
