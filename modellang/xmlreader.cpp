/*
 * Walks an XML model document front to back, tells a builder about its templates, locations and
 * edges, and hands the text of elements to parseQOL. The steps share one cursor, the libxml2
 * reader: begin() finds the next element start and stays on it, and the step must then move on
 * with getText() or read(), or the next one sees the same element again. read() keeps the path in
 * step with the cursor for the error records. Location names are stored by id for the init and
 * transition elements that refer to them. abandon() ends the walk.
 */
#include "modellang/xmlreader.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "modellang/keywords.h"
#include "modellang/parserstate.h"
#include "modellang/typeexception.h"

namespace ORKA {

namespace {

// libxml2's node types that the walk tells apart; all others are stepped
// over.
const int NODE_ELEMENT = 1;
const int NODE_TEXT = 3;
const int NODE_CDATA = 4;
const int NODE_ENTITY_REFERENCE = 5;
const int NODE_WHITESPACE = 13;
const int NODE_SIGNIFICANT_WHITESPACE = 14;
const int NODE_END_ELEMENT = 15;

// The path of a child that the walk does not enter: the path of the element
// being read, then the child's name.
class ChildPath : public XPath
{
public:
    ChildPath(const Path& parent, std::string name) : parent(parent), name(std::move(name)) { }
    std::string get() const override { return parent.get() + "/" + name; }

private:
    const Path& parent;
    std::string name;
};

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The rows of tagTexts are picked by the tag's number, so they must stay in the order of tag_t:
// TAG_TEMPLATE is 3 and finds the fourth row. A new tag needs a row there and an entry in slots.
struct TagText
{
    const char* text;
    bool numbered; // written with its ordinal among same-named siblings
};

// By tag.
const TagText tagTexts[] = {
    {"/nta", false},           {"/imports", false}, {"/declaration", false}, {"/template", true},
    {"/instantiation", false}, {"/system", false},  {"/name", false},        {"/parameter", false},
    {"/location", true},       {"/init", false},    {"/transition", true},   {"/urgent", false},
    {"/committed", false},     {"/source", false},  {"/target", false},      {"/label", true},
    {"/nail", true},
};

// The weight of the fourth character of a name in the slot of its entry.
unsigned weight(unsigned char c)
{
    switch (c) {
    case 'a': return 10;
    case 'e': return 5;
    case 'g': return 20;
    case 'l': return 10;
    case 'm': return 15;
    case 'n': return 5;
    case 'o': return 0;
    case 'p': return 0;
    case 'r': return 10;
    case 't': return 0;
    default: return 27;
    }
}

// The highest slot in use: "target" has six characters and its 'g' weighs 20. Larger sums occur
// too, such as 13 + 20 or anything with the default weight of 27, hence the bound check before the
// table is read.
const unsigned MAX_SLOT = 26;

// The entries by slot: a name of three characters sits at its length, a
// longer one at its length plus the weight of its fourth character.
const Tags::Entry slots[MAX_SLOT + 1] = {
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {"nta", TAG_NTA},   // 3
    {"init", TAG_INIT}, // 4 + 0
    {nullptr, TAG_NTA},
    {"system", TAG_SYSTEM},     // 6 + 0
    {"imports", TAG_IMPORTS},   // 7 + 0
    {"template", TAG_TEMPLATE}, // 8 + 0
    {"name", TAG_NAME},         // 4 + 5
    {"label", TAG_LABEL},       // 5 + 5
    {"urgent", TAG_URGENT},     // 6 + 5
    {nullptr, TAG_NTA},
    {"instantiation", TAG_INSTANTIATION}, // 13 + 0
    {"nail", TAG_NAIL},                   // 4 + 10
    {"transition", TAG_TRANSITION},       // 10 + 5
    {"source", TAG_SOURCE},               // 6 + 10
    {nullptr, TAG_NTA},
    {"location", TAG_LOCATION},   // 8 + 10
    {"parameter", TAG_PARAMETER}, // 9 + 10
    {nullptr, TAG_NTA},
    {"declaration", TAG_DECLARATION}, // 11 + 10
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {"committed", TAG_COMMITTED}, // 9 + 15
    {nullptr, TAG_NTA},
    {"target", TAG_TARGET}, // 6 + 20
};

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isIdentifierChar(unsigned char c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The message a name text is refused with, or null with `identifier` set.
const char* checkName(const char* text, std::string& identifier)
{
    const char* p = text;
    while (*p != '\0' && isSpace(*p))
        ++p;
    if (*p == '\0')
        return "Identifier expected";
    if (!isLetter(*p) && *p != '_')
        return "Invalid identifier";
    const char* start = p;
    while (isIdentifierChar(*p))
        ++p;
    const char* end = p;
    while (*p != '\0' && isSpace(*p))
        ++p;
    if (*p != '\0')
        return "Invalid identifier";
    // The keyword test needs the trimmed, terminated name, so identifier is filled even when the
    // name is then refused; callers go by the returned message.
    identifier.assign(start, end);
    if (isKeyword(identifier.c_str(), SYNTAX_OLD | SYNTAX_PROPERTY))
        return "Keywords are not allowed here";
    return nullptr;
}

// The part of a transition label of `kind`; PART_SYSTEM_TEXT for a kind the
// reader does not parse.
qol_part_t transitionPart(const std::string& kind)
{
    if (kind == "invariant")
        return PART_INVARIANT;
    if (kind == "select")
        return PART_SELECT;
    if (kind == "guard")
        return PART_GUARD;
    if (kind == "synchronisation")
        return PART_SYNC;
    if (kind == "assignment")
        return PART_ASSIGN;
    return PART_SYSTEM_TEXT;
}

} // namespace

// --- Tags and Path.

const Tags::Entry* Tags::in_word_set(const char* name, unsigned int length)
{
    if (length < 3 || length > 13)
        return nullptr;
    // A name of three characters has no fourth one to weigh. "label" gives 5 + 5 = 10, and so does
    // any five-letter name with 'e' or 'n' in fourth place, so the entry found must still be
    // compared in full.
    unsigned slot = length == 3 ? length : length + weight(static_cast<unsigned char>(name[3]));
    if (slot > MAX_SLOT)
        return nullptr;
    const Entry& entry = slots[slot];
    if (entry.name == nullptr || std::strlen(entry.name) != length ||
        std::memcmp(entry.name, name, length) != 0)
        return nullptr;
    return &entry;
}

Path::Path() : levels(1) { }

void Path::push(tag_t tag)
{
    // The tag goes in before the new level opens, so each level but the last holds at least one
    // tag; pop() relies on this.
    levels.back().push_back(tag);
    levels.emplace_back();
}

int Path::pop()
{
    if (levels.size() < 2)
        return -1;
    // Only the level of the children goes; the closed tag stays in its own level so that later
    // siblings are numbered after it.
    levels.pop_back();
    return levels.back().back();
}

std::string Path::get() const
{
    std::string text;
    for (const std::vector<tag_t>& level : levels) {
        // The last level is empty while the innermost element has had no child, so the path ends
        // at that element. With the levels {nta}, {template, template}, {location}, {} the text is
        // "/nta/template[2]/location[1]".
        if (level.empty())
            break;
        tag_t tag = level.back();
        text += tagTexts[tag].text;
        if (tagTexts[tag].numbered) {
            size_t count = 0;
            for (tag_t sibling : level)
                count += sibling == tag;
            text += "[" + std::to_string(count) + "]";
        }
    }
    return text;
}

// --- The reader.

XMLReader::XMLReader(xmlTextReaderPtr reader, XMLMessages& messages, ParserBuilder* builder,
                     ErrorHandler* errorHandler, bool newSyntax)
    : reader(reader), messages(messages), builder(builder), errorHandler(errorHandler),
      newSyntax(newSyntax)
{
    // Comes before the first read() so that the parse errors of that step are collected too.
    messages.listenTo(reader);
    builder->setErrorHandler(errorHandler);
    errorHandler->setCurrentPath(&path);
    try {
        read();
    } catch (...) {
        // The destructor does not run: never leave the handler on our path.
        errorHandler->setCurrentPath(nullptr);
        throw;
    }
}

XMLReader::~XMLReader()
{
    errorHandler->setCurrentPath(nullptr);
}

int XMLReader::getNodeType()
{
    return xmlTextReaderNodeType(reader.get());
}

int XMLReader::getElement()
{
    const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
    if (name == nullptr) {
        messages.throwIfOutOfMemory();
        return -1;
    }
    const char* text = reinterpret_cast<const char*>(name);
    const Tags::Entry* entry = Tags::in_word_set(text, std::strlen(text));
    return entry == nullptr ? -1 : entry->tag;
}

bool XMLReader::isEmpty()
{
    return xmlTextReaderIsEmptyElement(reader.get()) == 1;
}

std::optional<std::string> XMLReader::getAttribute(const char* name)
{
    xmlChar* value =
        xmlTextReaderGetAttribute(reader.get(), reinterpret_cast<const xmlChar*>(name));
    // Null stands for a missing attribute and for a failed allocation; the messages collected tell
    // the two apart.
    if (value == nullptr) {
        messages.throwIfOutOfMemory();
        return std::nullopt;
    }
    std::unique_ptr<xmlChar, void (*)(void*)> owned(value, [](void* block) { xmlFree(block); });
    return std::string(reinterpret_cast<const char*>(value));
}

void XMLReader::advance(bool skipSubtree)
{
    int result = skipSubtree ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
    messages.throwIfOutOfMemory();
    if (result == 0)
        abandon("Unexpected end of document");
    // By now the result is an error. The size limit is asked about first because collect() returns
    // early for it and leaves describe() without its message.
    if (result != 1 && messages.textTooLarge())
        abandon(messages.describeTextTooLarge());
    if (result != 1)
        abandon("Malformed XML document" + messages.describe());
}

std::string XMLReader::nodeName()
{
    const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

void XMLReader::read()
{
    // A fresh reader stands on no node, so the first call closes nothing and only advances.
    int type = getNodeType();
    // libxml2 reports no end tag for an empty-element tag, so that element is closed when the walk
    // leaves its start. The pop must come before the step, while getElement() still names the
    // element being closed.
    if (type == NODE_END_ELEMENT || (type == NODE_ELEMENT && isEmpty())) {
        int closed = path.pop();
        if (closed == -1 || closed != getElement())
            abandon("Mismatched end tag " + nodeName());
    }
    advance(false);
    if (getNodeType() == NODE_ELEMENT) {
        int tag = getElement();
        if (tag == -1)
            abandon("Unknown element " + nodeName());
        path.push(static_cast<tag_t>(tag));
    }
}

bool XMLReader::begin(tag_t tag, bool skipEmpty)
{
    // Any other element ends the search where it stands, which is how an optional element is found
    // missing and left for the next step. Depth is not looked at: after the last label of a
    // location the loop passes both end tags and may stop at the next location.
    for (;;) {
        if (getNodeType() == NODE_ELEMENT) {
            if (getElement() != tag)
                return false;
            if (!skipEmpty || !isEmpty())
                return true;
        }
        read();
    }
}

XMLReader::Content XMLReader::getText(std::string& text, bool report)
{
    text.clear();
    // An empty element has no end tag, so the loop below would run on into what follows it.
    if (isEmpty())
        return Content::NONE;
    // Children are stepped over without entering the path: what stands
    // inside a text is no part of the document's structure.
    bool refused = false;
    // advance() instead of read() leaves this element open in the path; the read() that later
    // leaves its end tag closes it.
    advance(false);
    // Child elements are skipped whole, so the first end tag met is the element's own.
    for (int type = getNodeType(); type != NODE_END_ELEMENT; type = getNodeType()) {
        if (type == NODE_ELEMENT) {
            // Reading around it would parse a text other than the one written.
            if (report && !refused) {
                // The path knows nothing of this child, so a temporary path names it. The handler
                // must be back on the reader's path before that object goes at the end of the
                // block.
                ChildPath child(path, nodeName());
                errorHandler->setCurrentPath(&child);
                errorHandler->handleError("%s", ("Unexpected element " + nodeName()).c_str());
                errorHandler->setCurrentPath(&path);
            }
            refused = true;
            advance(true);
            continue;
        }
        if (type == NODE_ENTITY_REFERENCE) {
            // Entities are never expanded, so the text would lose its content.
            if (report && !refused)
                recordAtPath("Unexpected entity reference " + nodeName());
            // Reading goes on after a refusal, so the caller finds the reader on the end tag as
            // after any other text.
            refused = true;
        } else if (type == NODE_TEXT || type == NODE_CDATA || type == NODE_WHITESPACE ||
                   type == NODE_SIGNIFICANT_WHITESPACE) {
            const xmlChar* value = xmlTextReaderConstValue(reader.get());
            if (value != nullptr)
                text += reinterpret_cast<const char*>(value);
            else
                messages.throwIfOutOfMemory();
        }
        advance(false);
    }
    if (refused || isBlank(text)) {
        text.clear();
        return refused ? Content::REFUSED : Content::NONE;
    }
    return Content::TEXT;
}

std::string XMLReader::getLocation(const std::string& id)
{
    // Only ids already read are found, and the map is not cleared between templates, so an id of
    // an earlier template resolves as well.
    auto found = locationNames.find(id);
    if (found == locationNames.end())
        abandon("Unknown location id " + id);
    return found->second;
}

int XMLReader::parse(const std::string& text, qol_part_t part)
{
    return ::parseQOL(text.c_str(), builder, errorHandler, newSyntax, part);
}

void XMLReader::recordError(const char* message)
{
    errorHandler->handleError("%s", message);
}

void XMLReader::recordAtPath(const std::string& message)
{
    // Setting the path again clears the position of the last text parsed,
    // which has nothing to do with the document's structure.
    errorHandler->setCurrentPath(&path);
    errorHandler->handleError("%s", message.c_str());
}

void XMLReader::abandon(const std::string& message)
{
    // What made libxml2 fail may have been memory, not the document.
    messages.throwIfOutOfMemory();
    recordAtPath(message);
    throw Abandoned();
}

// --- The walk.

void XMLReader::nta()
{
    if (!begin(TAG_NTA, true))
        abandon("Missing nta element");
    read();
    declaration();
    while (begin(TAG_TEMPLATE, true))
        templ();
    instantiation();
    system();
    builder->done();
}

void XMLReader::declaration()
{
    if (begin(TAG_DECLARATION, true)) {
        std::string text;
        if (getText(text) == Content::TEXT)
            parse(text, PART_DECLARATIONS);
    }
}

void XMLReader::templ()
{
    read();
    bool reading = true;
    try {
        std::optional<std::string> templateName = name();
        int count = parameter();
        // A template without a usable name is built all the same, so that
        // the type checker's template numbers stay those of the document.
        builder->procBegin(templateName ? templateName->c_str() : "", static_cast<uint32_t>(count));
        declaration();
        while (begin(TAG_LOCATION, false))
            location();
        init();
        while (begin(TAG_TRANSITION, true))
            transition();
        // The steps for the template have run by now, so a refusal by procEnd leaves the walk in
        // order. After an earlier one, such as by procBegin, the next begin() can stop on a
        // location, which ends the template loop in nta() and leaves later templates unread.
        reading = false;
        builder->procEnd();
    } catch (const TypeException& fault) {
        recordError(fault.what());
        if (reading)
            leftInside = true;
    }
}

std::optional<std::string> XMLReader::name()
{
    if (!begin(TAG_NAME, true))
        return std::nullopt;
    std::string text;
    if (getText(text) != Content::TEXT)
        return std::nullopt;
    std::string identifier;
    const char* refusal = checkName(text.c_str(), identifier);
    if (refusal != nullptr) {
        recordError(refusal);
        return std::nullopt;
    }
    return identifier;
}

int XMLReader::parameter()
{
    if (!begin(TAG_PARAMETER, true))
        return 0;
    std::string text;
    if (getText(text) != Content::TEXT)
        return 0;
    return parse(text, PART_PARAMETERS);
}

void XMLReader::location()
{
    std::optional<std::string> id = getAttribute("id");
    read();
    std::optional<std::string> locationName = name();
    bool hasInvariant = labels(false);
    // Empty elements count here, since the mere presence of the tag is the mark. The order is
    // fixed: an urgent element is looked for before a committed one.
    bool urgent = begin(TAG_URGENT, false);
    if (urgent)
        read();
    bool committed = begin(TAG_COMMITTED, false);
    if (committed)
        read();
    // A location without id is built but cannot be referred to.
    std::string built = locationName ? *locationName : "_" + id.value_or("");
    // Stored before procState can refuse the location, so that a reference to it still resolves
    // and does not abandon the document. An id "id3" without a valid name is stored as "_id3"; a
    // repeated id takes the later name.
    if (id)
        locationNames[*id] = built;
    try {
        builder->procState(built.c_str(), hasInvariant);
        if (committed)
            builder->procStateCommit(built.c_str());
        if (urgent)
            builder->procStateUrgent(built.c_str());
    } catch (const TypeException& fault) {
        recordError(fault.what());
    }
}

bool XMLReader::labels(bool inTransition)
{
    bool hasInvariant = false;
    while (begin(TAG_LABEL, true)) {
        std::optional<std::string> kind = getAttribute("kind");
        qol_part_t part = kind ? transitionPart(*kind) : PART_SYSTEM_TEXT;
        if (!inTransition && part != PART_INVARIANT)
            part = PART_SYSTEM_TEXT;
        // A label that is not parsed is not read either, whatever it holds.
        std::string text;
        // getText() has to be the first operand: it moves the reader past the label's content even
        // when the label is not parsed.
        if (getText(text, part != PART_SYSTEM_TEXT) != Content::TEXT || part == PART_SYSTEM_TEXT)
            continue;
        if (parse(text, part) != -1 && part == PART_INVARIANT)
            hasInvariant = true;
    }
    return hasInvariant;
}

void XMLReader::init()
{
    if (!begin(TAG_INIT, false)) {
        recordError("Missing initial state");
        return;
    }
    std::optional<std::string> ref = getAttribute("ref");
    if (!ref) {
        recordError("Missing initial state");
    } else {
        // An id not read so far abandons the document here, while a missing ref is only recorded.
        std::string initial = getLocation(*ref);
        try {
            builder->procStateInit(initial.c_str());
        } catch (const TypeException& fault) {
            recordError(fault.what());
        }
    }
    // Moves off init, or the search for transitions would stop on it and find none.
    read();
}

void XMLReader::transition()
{
    read();
    if (!begin(TAG_SOURCE, false))
        abandon("Missing source");
    std::optional<std::string> sourceRef = getAttribute("ref");
    if (!sourceRef)
        abandon("Missing source");
    std::string source = getLocation(*sourceRef);
    read();
    if (!begin(TAG_TARGET, false))
        abandon("Missing target");
    std::optional<std::string> targetRef = getAttribute("ref");
    if (!targetRef)
        abandon("Missing target");
    std::string target = getLocation(*targetRef);
    read();
    try {
        builder->procEdgeBegin(source.c_str(), target.c_str());
    } catch (const TypeException& fault) {
        recordError(fault.what());
        // The labels and nails of the refused edge stay unread. If there are any, the next begin()
        // in templ() stops on them and no further transition is read.
        leftInside = true;
        return;
    }
    labels(true);
    while (begin(TAG_NAIL, true))
        read();
    try {
        builder->procEdgeEnd(source.c_str(), target.c_str());
    } catch (const TypeException& fault) {
        recordError(fault.what());
    }
}

void XMLReader::instantiation()
{
    if (begin(TAG_INSTANTIATION, false)) {
        bool empty = isEmpty();
        std::string text;
        // Blank text is parsed too, as an empty string; only a refused one is held back.
        // declaration(), in contrast, parses nothing for a blank text.
        if (getText(text) != Content::REFUSED)
            parse(text, PART_INSTANTIATION);
        // The next handler must not see this element again.
        if (empty)
            read();
    }
}

void XMLReader::system()
{
    // If no element follows at all, begin() reaches the end of the document and abandons it, so
    // nta() does not get to done().
    if (begin(TAG_SYSTEM, false)) {
        std::string text;
        if (getText(text) != Content::REFUSED)
            parse(text, PART_SYSTEM);
        return;
    }
    // The walk stands on an element it does not read: what follows would be
    // dropped without a word.
    if (!leftInside) {
        recordAtPath("Unexpected element " + nodeName());
    }
}

} // namespace ORKA
