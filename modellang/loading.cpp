#include "modellang/loading.h"

#include <libxml/xmlreader.h>

#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "modellang/expressionbuilder.h"
#include "modellang/parser.h"
#include "modellang/systembuilder.h"
#include "modellang/typechecker.h"
#include "modellang/xmlencoding.h"
#include "modellang/xmlmessages.h"
#include "modellang/xmlreader.h"

using namespace ORKA;

namespace {

// libxml2 options: CDATA sections arrive as text; never a network access,
// and no option that loads a DTD or substitutes entities.
const int MEMORY_OPTIONS = XML_PARSE_NOCDATA | XML_PARSE_NONET;
const int FILE_OPTIONS = XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS | XML_PARSE_NONET;

// Walks the document of `reader`, which it takes; `source` names the
// document in the record made when libxml2 could not open it. `messages`
// has collected libxml2's messages since before the reader was opened.
int walk(xmlTextReaderPtr reader, XMLMessages& messages, const std::string& source,
         ParserBuilder* builder, ErrorHandler* handler, bool newSyntax)
{
    if (reader == nullptr) {
        messages.throwIfOutOfMemory();
        // Nothing read is no empty model.
        handler->setCurrentPath(nullptr);
        handler->handleError("%s", ("Cannot read " + source).c_str());
        return -1;
    }
    try {
        XMLReader document(reader, messages, builder, handler, newSyntax);
        document.nta();
    } catch (const XMLReader::Abandoned&) {
        return -1;
    }
    return 0;
}

// Records the refusal of a document in an encoding that libxml2 would
// need a converter for, as libxml2 words it, and answers whether there
// was one; libxml2 must not see such a document.
bool refuseForeignEncoding(const char* text, size_t length, ErrorHandler* handler)
{
    const std::optional<ForeignEncoding> foreign = foreignEncoding(text, length);
    if (!foreign)
        return false;
    handler->setCurrentPath(nullptr);
    handler->handleError(
        "%s",
        ("Malformed XML document" +
         XMLMessages::located(foreign->line, "Unsupported encoding " + foreign->name))
            .c_str());
    return true;
}

// Type-checks what was read when reading recorded no error; answers whether
// the handler holds no error.
bool check(TimedAutomataSystem* system, ErrorHandler* handler)
{
    if (!handler->hasErrors()) {
        TypeChecker checker(system, handler);
        system->accept(checker);
    }
    handler->setCurrentPath(nullptr);
    return !handler->hasErrors();
}

} // namespace

int parseXMLBuffer(std::string_view document, ParserBuilder* builder, ErrorHandler* handler,
                   bool newSyntax)
{
    // libxml2 takes the length as an int.
    const size_t length = document.size();
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
        handler->setCurrentPath(nullptr);
        handler->handleError("%s", "XML document too large (over 2 GiB)");
        return -1;
    }
    // libxml2 opens no buffer at a null address, even of no bytes.
    const char* bytes = document.data() != nullptr ? document.data() : "";
    if (refuseForeignEncoding(bytes, length, handler))
        return -1;
    XMLMessages messages;
    xmlTextReaderPtr reader =
        xmlReaderForMemory(bytes, static_cast<int>(length), "", "", MEMORY_OPTIONS);
    // Over a buffer with its length, only memory can fail libxml2 here.
    if (reader == nullptr)
        throw std::bad_alloc();
    return walk(reader, messages, "XML document", builder, handler, newSyntax);
}

int parseXMLFile(const char* filename, ParserBuilder* builder, ErrorHandler* handler,
                 bool newSyntax)
{
    // What cannot be read here (a directory, say) libxml2 refuses below.
    std::string contents;
    if (FILE* file = std::fopen(filename, "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            contents.append(buffer, n);
        std::fclose(file);
    }
    if (refuseForeignEncoding(contents.data(), contents.size(), handler))
        return -1;
    XMLMessages messages;
    xmlTextReaderPtr reader = xmlReaderForFile(filename, "", FILE_OPTIONS);
    return walk(reader, messages, filename, builder, handler, newSyntax);
}

bool parseXMLBuffer(std::string_view document, ErrorHandler* handler, TimedAutomataSystem* system,
                    bool newSyntax)
{
    SystemBuilder builder(system);
    // An abandoned walk has recorded its cause: the result adds nothing.
    parseXMLBuffer(document, &builder, handler, newSyntax);
    return check(system, handler);
}

bool parseXMLFile(const char* filename, ErrorHandler* handler, TimedAutomataSystem* system,
                  bool newSyntax)
{
    SystemBuilder builder(system);
    parseXMLFile(filename, &builder, handler, newSyntax);
    return check(system, handler);
}

bool parseQOL(const char* text, ErrorHandler* handler, TimedAutomataSystem* system, bool newSyntax)
{
    SystemBuilder builder(system);
    parseQOL(text, &builder, handler, newSyntax, PART_SYSTEM_TEXT);
    return check(system, handler);
}

bool parseQOL(FILE* stream, ErrorHandler* handler, TimedAutomataSystem* system, bool newSyntax)
{
    SystemBuilder builder(system);
    parseQOL(stream, &builder, handler, newSyntax);
    return check(system, handler);
}

expression_t parseExpression(const char* text, ErrorHandler* handler, TimedAutomataSystem* system,
                             bool newSyntax)
{
    ExpressionBuilder builder(system);
    parseQOL(text, &builder, handler, newSyntax, PART_EXPRESSION);
    expression_t result;
    if (!builder.getExpressions().empty())
        result = builder.getExpressions().back();
    if (!handler->hasErrors()) {
        TypeChecker checker(system, handler);
        checker.checkExpression(result);
    }
    handler->setCurrentPath(nullptr);
    return result;
}
