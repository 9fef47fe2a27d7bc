#include "modellang/xmlmessages.h"

#include <libxml/globals.h>
#include <libxml/parserInternals.h>

#include <cassert>
#include <cstring>
#include <new>

namespace ORKA {

namespace {

// Messages that bypass the structured handler arrive in printf pieces that
// carry nothing a record could use.
void discard(void*, const char*, ...) { }

} // namespace

XMLMessages::XMLMessages()
    : previousStructured(xmlStructuredError), previousStructuredContext(xmlStructuredErrorContext),
      previousGeneric(xmlGenericError), previousGenericContext(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(this, &XMLMessages::collect);
    xmlSetGenericErrorFunc(nullptr, &discard);
}

XMLMessages::~XMLMessages()
{
    xmlSetStructuredErrorFunc(previousStructuredContext, previousStructured);
    xmlSetGenericErrorFunc(previousGenericContext, previousGeneric);
}

void XMLMessages::listenTo(xmlTextReaderPtr reader)
{
    assert(reader != nullptr);
    xmlTextReaderSetStructuredErrorHandler(reader, &XMLMessages::collect, this);
}

void XMLMessages::collect(void* self, xmlErrorPtr error) noexcept
{
    XMLMessages& messages = *static_cast<XMLMessages*>(self);
    // libxml2 gives its limit on a text node the code of running out of
    // memory, and its limit on the input it looks through at once (a CDATA
    // section with the markup held before it) an internal error.
    if (error != nullptr && error->message != nullptr &&
        (std::strstr(error->message, "huge text node") != nullptr ||
         std::strstr(error->message, "Huge input lookup") != nullptr)) {
        if (!messages.hugeText)
            messages.hugeTextLine = error->line;
        messages.hugeText = true;
        return;
    }
    if (error != nullptr && (error->domain == XML_FROM_MEMORY || error->code == XML_ERR_NO_MEMORY))
        messages.outOfMemory = true;
    if (error == nullptr || error->level <= messages.level)
        return;
    messages.level = error->level;
    messages.line = error->line;
    try {
        messages.message = error->message != nullptr ? error->message : "";
    } catch (...) {
        messages.message.clear();
        messages.outOfMemory = true;
        return;
    }
    for (char& c : messages.message) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    size_t end = messages.message.find_last_not_of(' ');
    messages.message.erase(end == std::string::npos ? 0 : end + 1);
}

void XMLMessages::throwIfOutOfMemory() const
{
    if (outOfMemory)
        throw std::bad_alloc();
}

std::string XMLMessages::describeTextTooLarge() const
{
    return "XML text too large" +
        located(hugeTextLine, "over " + std::to_string(XML_MAX_TEXT_LENGTH) + " bytes");
}

std::string XMLMessages::located(int line, const std::string& text)
{
    if (line <= 0)
        return " (" + text + ")";
    return " (line " + std::to_string(line) + ": " + text + ")";
}

std::string XMLMessages::describe() const
{
    if (level == XML_ERR_NONE)
        return "";
    return located(line, message);
}

} // namespace ORKA
