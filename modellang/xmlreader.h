#pragma once

// The reader of XML model documents: a walk over libxml2's streaming text
// reader in one fixed order of elements, reporting the structure to a
// builder and handing every text to the text parser in the mode of its part.

#include <libxml/xmlreader.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modellang/abstractbuilder.h"
#include "modellang/error.h"
#include "modellang/parser.h"
#include "modellang/xmlmessages.h"

namespace ORKA {

// The element names the reader knows.
enum tag_t {
    TAG_NTA = 0,
    TAG_IMPORTS = 1,
    TAG_DECLARATION = 2,
    TAG_TEMPLATE = 3,
    TAG_INSTANTIATION = 4,
    TAG_SYSTEM = 5,
    TAG_NAME = 6,
    TAG_PARAMETER = 7,
    TAG_LOCATION = 8,
    TAG_INIT = 9,
    TAG_TRANSITION = 10,
    TAG_URGENT = 11,
    TAG_COMMITTED = 12,
    TAG_SOURCE = 13,
    TAG_TARGET = 14,
    TAG_LABEL = 15,
    TAG_NAIL = 16
};

struct Tags
{
    struct Entry
    {
        const char* name;
        tag_t tag;
    };
    // The entry whose name equals the first `length` bytes of `name` exactly
    // (case-sensitive), or null. `name` needs at least min(length, 4) bytes.
    static const Entry* in_word_set(const char* name, unsigned int length);
};

// The document path of the element being read. One level per depth of the
// document; a level holds the tags of the elements opened so far at that
// depth, in document order, and the last level the children of the
// innermost open element.
class Path : public XPath
{
public:
    // One empty level.
    Path();

    // Appends `tag` to the last level, then opens a new empty level.
    void push(tag_t tag);
    // Closes the innermost open element: removes the last level and answers
    // the last tag of the level now last. Answers -1 and changes nothing when
    // no element is open.
    int pop();
    // For each level from the first up to the first empty one, the path text
    // of its last tag ("/nta", "/template[k]", ...), numbered where the tag
    // takes a number by its occurrences in that level; "" for a new path.
    std::string get() const override;

private:
    std::vector<std::vector<tag_t>> levels;
};

// One walk over one document. The builder and the error handler are not
// owned, never null, and must outlive the reader.
//
// While the reader lives its path is the error handler's current path, so
// that every record made in the meantime (the parser's, the builder's and
// its own) carries the path of the element being read; its own records carry
// the position the parser set last. Builder callbacks that throw
// TypeException are recorded with its message and reading goes on (a
// refused location, edge, initial location or template is left behind);
// every other exception of a callback passes through.
//
// The text of an element is all its text and CDATA children joined in
// document order, comments and processing instructions skipped, and
// positions count within that joined text. An element or an entity
// reference among them refuses the text with a record; the text is then not
// parsed and the walk goes on after the element.
//
// A document the walk cannot follow is abandoned: an error record naming
// the cause (malformed XML, an unknown element, an unmatched end tag, the
// end of the document before the system element, a transition without
// source or target, a reference to no location id read so far, a document
// that is no nta element with content) is made at the reader's path, without
// a text position, and Abandoned is thrown. An element standing where the
// walk does not read it before the system element records "Unexpected
// element <name>" at its path, unless a refused callback had left the walk
// inside an element; the walk still ends with done().
class XMLReader
{
public:
    // The abandon signal of the walk and of the constructor.
    struct Abandoned
    { };

    // Takes `reader` (an open document; freed by the reader, also when the
    // constructor throws), sends its libxml2 messages to `messages` (which
    // must outlive the reader; the record of a malformed document names the
    // first of them), gives the builder the error handler, makes the path
    // the handler's current path and steps onto the first node. Throws
    // Abandoned when that step fails.
    XMLReader(xmlTextReaderPtr reader, XMLMessages& messages, ParserBuilder* builder,
              ErrorHandler* errorHandler, bool newSyntax);
    // Frees the document and leaves the handler without current path.
    virtual ~XMLReader();

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    // Walks the whole document: the global declaration, the templates, the
    // instantiation and the system element in this order, then done(). Reads
    // nothing after the system element. Throws Abandoned (done() not
    // called).
    void nta();

private:
    struct FreeReader
    {
        void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
    };

    // --- Primitives.

    // What an element holds as text.
    enum class Content {
        NONE,   // no child text but white space
        TEXT,   // text, CDATA and white space, the text being more than blanks
        REFUSED // an element or entity reference among its children
    };

    // One step of libxml2's reader, over the subtree of the current node
    // when `skipSubtree`; abandons at the end of the document or on an error
    // ("XML text too large (...)" for a text node, or a CDATA section with
    // the input held before it, over libxml2's limits).
    void advance(bool skipSubtree);
    // One step: closes the element the reader stands on (its end tag or an
    // empty-element tag), advances, and opens the element it reaches.
    void read();
    // The local name of the current node.
    std::string nodeName();
    // Steps until the reader stands on an element start. Answers true when
    // it is `tag` (not empty, when `skipEmpty`; empty ones are stepped over),
    // false when it is another element; the reader stays on that element.
    bool begin(tag_t tag, bool skipEmpty);
    int getNodeType();
    // The tag of the element start or end tag the reader stands on; -1 for
    // an unknown name.
    int getElement();
    bool isEmpty();
    // A copy of the attribute of the current element, if it has one.
    std::optional<std::string> getAttribute(const char* name);
    // The text of the element start the reader stands on: its text, CDATA
    // and white space children joined in document order, comments and
    // processing instructions skipped. Leaves the reader on the element's
    // end tag, or on the element itself when it is empty. An element or
    // entity reference among the children refuses the text; `text` is left
    // empty unless the answer is TEXT. The first refusing child is recorded
    // ("Unexpected element <name>" at its path, "Unexpected entity reference
    // <name>" at the element's) when `report`.
    Content getText(std::string& text, bool report = true);
    // The name of the location with `id`; abandons for an id not read.
    std::string getLocation(const std::string& id);
    int parse(const std::string& text, qol_part_t part);

    // Records `message` at the current path and position.
    void recordError(const char* message);
    // Records `message` at the path without a text position.
    void recordAtPath(const std::string& message);
    [[noreturn]] void abandon(const std::string& message);

    // --- The steps of the walk.

    void declaration();
    void templ();
    // The identifier of a name element, if there is a valid one.
    std::optional<std::string> name();
    // The parameter count of the template (0 without parameter text).
    int parameter();
    void location();
    void init();
    void transition();
    // The labels of a location (`inTransition` false; answers whether an
    // invariant was parsed) or of a transition.
    bool labels(bool inTransition);
    void instantiation();
    void system();

    std::unique_ptr<xmlTextReader, FreeReader> reader;
    const XMLMessages& messages;
    std::map<std::string, std::string> locationNames; // id to name, all templates
    ParserBuilder* builder;
    ErrorHandler* errorHandler;
    bool newSyntax;
    Path path;
    // A refused callback left the walk inside an element, so what follows is
    // not read, by design, and is not reported.
    bool leftInside = false;
};

} // namespace ORKA
