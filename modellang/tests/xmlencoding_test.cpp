// The documents refused for their encoding are exactly those for which
// libxml2 would look for a converter of the C library: this executable
// defines iconv_open itself, so that each of libxml2's look-ups is seen
// (and fails) here, and every document is read by libxml2 as well as
// judged by foreignEncoding.

#include <gtest/gtest.h>

#include <iconv.h>
#include <libxml/xmlreader.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "modellang/loading.h"
#include "modellang/system.h"
#include "modellang/xmlencoding.h"
#include "tracebuilder.h"

namespace {

std::vector<std::string> lookedFor;

} // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from)
{
    lookedFor.push_back(std::string(from) + " to " + to);
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

namespace {

void quiet(void*, xmlErrorPtr) { }

// Whether libxml2, reading `document` to its end, looked for a converter.
bool libxml2LooksForConverter(const std::string& document)
{
    lookedFor.clear();
    xmlTextReaderPtr reader = xmlReaderForMemory(document.data(), static_cast<int>(document.size()),
                                                 "", "", XML_PARSE_NOCDATA | XML_PARSE_NONET);
    if (reader == nullptr)
        return !lookedFor.empty();
    xmlTextReaderSetStructuredErrorHandler(reader, &quiet, nullptr);
    while (xmlTextReaderRead(reader) == 1) { }
    xmlFreeTextReader(reader);
    return !lookedFor.empty();
}

std::string utf16(const std::string& text, bool bigEndian)
{
    std::string out;
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

std::string utf32(const std::string& text, bool bigEndian)
{
    std::string out;
    for (char c : text)
        out += bigEndian ? std::string(3, '\0') + c : c + std::string(3, '\0');
    return out;
}

struct Named
{
    std::string document;
    const char* name; // what foreignEncoding answers, nullptr for nothing
    int line;
};

// foreignEncoding answers the row's name and line, or nothing.
void expectNamed(const Named& row)
{
    const auto foreign = ORKA::foreignEncoding(row.document.data(), row.document.size());
    ASSERT_EQ(foreign.has_value(), row.name != nullptr);
    if (row.name != nullptr) {
        EXPECT_EQ(foreign->name, row.name);
        EXPECT_EQ(foreign->line, row.line);
    }
}

std::string declared(const std::string& encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<nta/>\n";
}

} // namespace

// What is refused, with the name and line of the record.
TEST(XMLEncoding, NamesAndLines)
{
    // EBCDIC for "<?xm".
    const std::string ebcdic = "\x4C\x6F\xA7\x94";
    const std::vector<Named> rows = {
        {declared("ISO-2022-JP"), "ISO-2022-JP", 1},
        {declared("latin1"), "latin1", 1},
        {declared("ISO-8859-2"), "ISO-8859-2", 1},
        {declared("HTML"), "HTML", 1}, // libxml2's own, but for writing only
        {"<?xml version=\"1.0\"\n\n  encoding='Shift_JIS'\n?><nta/>", "Shift_JIS", 3},
        {"<?xml encoding=\"EUC-JP\"?><nta/>", "EUC-JP", 1}, // taken up without a version
        {"\xEF\xBB\xBF" + declared("KOI8-R"), "KOI8-R", 1},
        {"\xFF\xFE" + utf16(declared("UTF-32"), false), "UTF-32", 1},
        {utf16(declared("CP1252"), true), "CP1252", 1},
        {utf32("<?xml version=\"1.0\"?><nta/>", true), "ISO-10646-UCS-4", 1},
        {utf32("<?xml version=\"1.0\"?><nta/>", false), "ISO-10646-UCS-4", 1},
        {ebcdic + "\x40\x40", "EBCDIC", 1},
        // Read by libxml2 itself, in any case.
        {declared("UTF-8"), nullptr, 0},
        {declared("utf8"), nullptr, 0},
        {declared("Utf-16"), nullptr, 0},
        {declared("UTF16"), nullptr, 0},
        {declared("utf-16le"), nullptr, 0},
        {declared("UTF-16BE"), nullptr, 0},
        {declared("iso-8859-1"), nullptr, 0},
        {declared("ASCII"), nullptr, 0},
        {declared("us-ascii"), nullptr, 0},
        {"\xFE\xFF" + utf16(declared("UTF-16"), true), nullptr, 0},
        {"<?xml version=\"1.0\"?><nta/>", nullptr, 0},
        {"<nta/>", nullptr, 0},
        {"", nullptr, 0},
        // Not taken up by libxml2: not at the start, not closed, no name.
        {"\n" + declared("ISO-2022-JP"), nullptr, 0},
        {"<?xml version=\"1.0\" encoding=\"ISO-2022-JP'?><nta/>", nullptr, 0},
        {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-2022-JP\"?><nta/>", nullptr, 0},
        {"<?xml version=\"1.0\" encoding=\"1ISO\"?><nta/>", nullptr, 0},
        {"<nta><!-- <?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?> --></nta>", nullptr, 0},
    };
    for (const Named& row : rows) {
        SCOPED_TRACE(row.document.substr(0, 60));
        expectNamed(row);
        if (row.name == nullptr || std::string(row.name) != "HTML") {
            EXPECT_EQ(libxml2LooksForConverter(row.document), row.name != nullptr);
        }
    }
}

// UCS-4 and EBCDIC that libxml2 refuses by itself, without a converter, are
// named like the others: UCS-4 in the unusual byte orders ("encoding not
// supported") and behind its byte order marks (taken for UTF-16 with a
// character 0), and EBCDIC without a declaration (taken for UTF-8 without
// markup). Bytes that merely begin like that EBCDIC are no document.
TEST(XMLEncoding, FormsThatLibxml2RefusesItselfAreNamed)
{
    const std::vector<Named> rows = {
        {std::string("\0\0<\0\0\0?\0", 8), "ISO-10646-UCS-4", 1},
        {std::string("\0<\0\0\0?\0\0", 8), "ISO-10646-UCS-4", 1},
        {std::string("\0\0\xFE\xFF", 4) + utf32("<nta/>", true), "ISO-10646-UCS-4", 1},
        {std::string("\xFF\xFE\0\0", 4) + utf32("<nta/>", false), "ISO-10646-UCS-4", 1},
        {std::string("\0\0\xFF\xFE", 4), "ISO-10646-UCS-4", 1},
        {std::string("\xFE\xFF\0\0", 4), "ISO-10646-UCS-4", 1},
        // "<nta>", "<?", "<!--", "<_a" in EBCDIC, then after a blank and a line feed.
        {"\x4C\x95\xA3\x81\x6E", "EBCDIC", 1},
        {"\x4C\x6F", "EBCDIC", 1},
        {"\x4C\x5A\x60\x60", "EBCDIC", 1},
        {"\x4C\x6D\x81", "EBCDIC", 1},
        {"\x40\x25\x4C\x95\xA3\x81", "EBCDIC", 1},
        // "L" alone or before ASCII; "<" of UTF-8 after blanks.
        {"\x4C", nullptr, 0},
        {"Lnta", nullptr, 0},
        {"\x40<nta/>", nullptr, 0},
        {"\r\n<nta/>", nullptr, 0},
    };
    for (const Named& row : rows) {
        SCOPED_TRACE(row.document.substr(0, 8));
        expectNamed(row);
        EXPECT_FALSE(libxml2LooksForConverter(row.document));
    }
}

// UTF-16 as libxml2 tells it: by a byte order mark or "<?" in either byte
// order; UCS-4, whose marks begin alike, is not UTF-16.
TEST(XMLEncoding, Utf16IsToldByMarkOrFirstCharacters)
{
    const std::string text = "<?xml version=\"1.0\"?><nta/>";
    const struct
    {
        std::string document;
        bool utf16;
    } rows[] = {
        {"\xFF\xFE" + utf16("<nta/>", false), true},
        {"\xFE\xFF" + utf16("<nta/>", true), true},
        {utf16(text, false), true},
        {utf16(text, true), true},
        {"\xFF\xFE", true},
        {text, false},
        {"\xEF\xBB\xBF" + text, false},
        {utf16("<nta/>", false), false}, // no mark and no "<?": bytes to libxml2
        {utf32(text, false), false},
        {std::string("\xFF\xFE\0\0", 4) + utf32("<nta/>", false), false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ORKA::isUtf16(row.document.data(), row.document.size()), row.utf16)
            << row.document.substr(0, 8);
}

// Declarations put together from pieces, well formed or not, in bytes and
// in UTF-16: refused exactly when libxml2 would look for a converter.
TEST(XMLEncoding, RefusedExactlyWhereLibxml2LooksForAConverter)
{
    const std::vector<std::string> starts = {"<?xml ", "<?xml\n", "<?xml", "<?xm ", "<?XML "};
    const std::vector<std::string> versions = {"version=\"1.0\"", "version = '1.1'", "version=\"\"",
                                               "version=\"1.x\"", "version=1.0",     ""};
    const std::vector<std::string> gaps = {" ", "", "\n\t"};
    const std::vector<std::string> encodings = {
        "encoding=\"ISO-2022-JP\"", "encoding = 'latin1'", "encoding=\"UTF-8\"",
        "encoding='ascii'",         "encoding=\"x'",       "encoding=ISO-2022-JP",
        "Encoding=\"latin1\"",      "encoding\"latin1\"",  ""};
    const std::vector<std::string> ends = {"?>", " ?>", ">"};
    int refused = 0, accepted = 0;
    for (const std::string& start : starts)
        for (const std::string& version : versions)
            for (const std::string& gap : gaps)
                for (const std::string& encoding : encodings)
                    for (const std::string& end : ends)
                        for (int form = 0; form < 3; ++form) {
                            const std::string text =
                                start + version + gap + encoding + end + "\n<nta/>\n";
                            const std::string document = form == 0 ? text
                                : form == 1                        ? utf16(text, false)
                                                                   : "\xFE\xFF" + utf16(text, true);
                            SCOPED_TRACE(text);
                            SCOPED_TRACE(form);
                            const bool foreign =
                                ORKA::foreignEncoding(document.data(), document.size()).has_value();
                            ASSERT_EQ(foreign, libxml2LooksForConverter(document));
                            (foreign ? refused : accepted) += 1;
                        }
    // Both answers are well represented.
    EXPECT_GT(refused, 200);
    EXPECT_GT(accepted, 2000);
}

// The loaders refuse such a document with libxml2's wording and never hand
// it to libxml2.
TEST(XMLEncoding, LoadersRefuseBeforeReading)
{
    const std::string document = "<?xml version=\"1.0\"\n encoding=\"ISO-2022-JP\"?>\n"
                                 "<nta><declaration>int x;</declaration></nta>";
    ORKA::testing::TraceBuilder builder;
    ORKA::ErrorHandler handler;
    lookedFor.clear();
    EXPECT_EQ(parseXMLBuffer(document.c_str(), &builder, &handler, true), -1);
    ORKA::TimedAutomataSystem system;
    EXPECT_FALSE(parseXMLBuffer(document.c_str(), &handler, &system, true));
    char path[] = "/tmp/xmlencoding_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_NE(fd, -1);
    ASSERT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
    close(fd);
    EXPECT_EQ(parseXMLFile(path, &builder, &handler, true), -1);
    unlink(path);
    EXPECT_TRUE(lookedFor.empty());
    EXPECT_TRUE(builder.trace.empty());
    ASSERT_EQ(handler.getErrors().size(), 3u);
    for (const ORKA::ErrorHandler::error_t& e : handler.getErrors()) {
        EXPECT_EQ(e.msg, "Malformed XML document (line 2: Unsupported encoding ISO-2022-JP)");
        EXPECT_EQ(e.xpath, "");
        EXPECT_EQ(e.first_line, -1);
    }
    EXPECT_TRUE(system.getTemplates().empty());
}
