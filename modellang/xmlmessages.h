#pragma once

// libxml2 writes its parse and I/O messages to standard error unless told
// otherwise; a model reader wants them in its own error record instead.

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <string>

namespace ORKA {

// While it lives, every message libxml2 raises on this thread (parse errors,
// I/O errors, warnings) is collected here and none reaches standard error.
// The thread's previous handlers come back when it is destroyed, so nothing
// outlives one load. Not copyable; one per load, on the loading thread.
class XMLMessages
{
public:
    XMLMessages();
    ~XMLMessages();

    XMLMessages(const XMLMessages&) = delete;
    XMLMessages& operator=(const XMLMessages&) = delete;

    // Sends the messages of `reader` (not null) here too; libxml2 would
    // otherwise give a reader's own parse errors to standard error.
    void listenTo(xmlTextReaderPtr reader);

    // " (line L: message)" for the first message of the highest severity
    // seen (fatal before error before warning), " (message)" when libxml2
    // gave no line; line breaks in the message become blanks. "" when
    // nothing was raised.
    std::string describe() const;
    // " (line L: text)", or " (text)" for a line of 0 or less: how every
    // refusal of a document says where.
    static std::string located(int line, const std::string& text);

    // Throws std::bad_alloc when libxml2 ran out of memory since this
    // collection began (or this collection could not keep a message): a
    // failure of the document is then none of its text's.
    void throwIfOutOfMemory() const;

    // Whether libxml2 refused a text node of more than XML_MAX_TEXT_LENGTH
    // (10,000,000) bytes, which it reports as if memory had run out (it
    // does not count as running out here), or more than XML_MAX_LOOKUP_LIMIT
    // (10,000,000) bytes of input to look through at once, which it reports
    // as an internal error: a CDATA section parsed in one go with the input
    // held since libxml2 last let go of it.
    bool textTooLarge() const { return hugeText; }
    // "XML text too large (line L: over 10000000 bytes)", without the
    // line when libxml2 gave none.
    std::string describeTextTooLarge() const;

private:
    // Called from libxml2's C code: never throws.
    static void collect(void* self, xmlErrorPtr error) noexcept;

    bool outOfMemory = false;
    bool hugeText = false;
    int hugeTextLine = 0;
    int level = XML_ERR_NONE;
    int line = 0;
    std::string message;

    xmlStructuredErrorFunc previousStructured;
    void* previousStructuredContext;
    xmlGenericErrorFunc previousGeneric;
    void* previousGenericContext;
};

} // namespace ORKA
