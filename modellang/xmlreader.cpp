#include "modellang/xmlreader.h"

#include <cctype>
#include <cstring>

#include "modellang/keywords.h"
#include "modellang/parserstate.h"
#include "modellang/typeexception.h"

namespace ORKA {

namespace {

// libxml2's node types that the walk tells apart; all others are stepped
// over.
const int NODE_ELEMENT = 1;
const int NODE_TEXT = 3;
const int NODE_END_ELEMENT = 15;

struct TagText {
    const char* text;
    bool numbered; // written with its ordinal among same-named siblings
};

// By tag.
const TagText tagTexts[] = {
    {"/nta", false},
    {"/imports", false},
    {"/declaration", false},
    {"/template", true},
    {"/instantiation", false},
    {"/system", false},
    {"/name", false},
    {"/parameter", false},
    {"/location", true},
    {"/init", false},
    {"/transition", true},
    {"/urgent", false},
    {"/committed", false},
    {"/source", false},
    {"/target", false},
    {"/label", true},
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

const unsigned MAX_SLOT = 26;

// The entries by slot: a name of three characters sits at its length, a
// longer one at its length plus the weight of its fourth character.
const Tags::Entry slots[MAX_SLOT + 1] = {
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {"nta", TAG_NTA},                     // 3
    {"init", TAG_INIT},                   // 4 + 0
    {nullptr, TAG_NTA},
    {"system", TAG_SYSTEM},               // 6 + 0
    {"imports", TAG_IMPORTS},             // 7 + 0
    {"template", TAG_TEMPLATE},           // 8 + 0
    {"name", TAG_NAME},                   // 4 + 5
    {"label", TAG_LABEL},                 // 5 + 5
    {"urgent", TAG_URGENT},               // 6 + 5
    {nullptr, TAG_NTA},
    {"instantiation", TAG_INSTANTIATION}, // 13 + 0
    {"nail", TAG_NAIL},                   // 4 + 10
    {"transition", TAG_TRANSITION},       // 10 + 5
    {"source", TAG_SOURCE},               // 6 + 10
    {nullptr, TAG_NTA},
    {"location", TAG_LOCATION},           // 8 + 10
    {"parameter", TAG_PARAMETER},         // 9 + 10
    {nullptr, TAG_NTA},
    {"declaration", TAG_DECLARATION},     // 11 + 10
    {nullptr, TAG_NTA},
    {nullptr, TAG_NTA},
    {"committed", TAG_COMMITTED},         // 9 + 15
    {nullptr, TAG_NTA},
    {"target", TAG_TARGET},               // 6 + 20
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
    unsigned slot = length == 3 ? length : length + weight(static_cast<unsigned char>(name[3]));
    if (slot > MAX_SLOT)
        return nullptr;
    const Entry& entry = slots[slot];
    if (entry.name == nullptr || std::strlen(entry.name) != length ||
        std::memcmp(entry.name, name, length) != 0)
        return nullptr;
    return &entry;
}

Path::Path() : levels(1) {}

void Path::push(tag_t tag)
{
    levels.back().push_back(tag);
    levels.emplace_back();
}

int Path::pop()
{
    if (levels.size() < 2)
        return -1;
    levels.pop_back();
    return levels.back().back();
}

std::string Path::get() const
{
    std::string text;
    for (const std::vector<tag_t>& level : levels) {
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

XMLReader::XMLReader(xmlTextReaderPtr reader, ParserBuilder* builder,
                     ErrorHandler* errorHandler, bool newSyntax)
    : reader(reader), builder(builder), errorHandler(errorHandler), newSyntax(newSyntax)
{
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
    if (name == nullptr)
        return -1;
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
    xmlChar* value = xmlTextReaderGetAttribute(reader.get(), reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void XMLReader::read()
{
    int type = getNodeType();
    if (type == NODE_END_ELEMENT || (type == NODE_ELEMENT && isEmpty())) {
        int closed = path.pop();
        if (closed == -1 || closed != getElement()) {
            const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
            abandon(std::string("Mismatched end tag ") +
                    (name != nullptr ? reinterpret_cast<const char*>(name) : ""));
        }
    }
    int result = xmlTextReaderRead(reader.get());
    if (result == 0)
        abandon("Unexpected end of document");
    if (result != 1)
        abandon("Malformed XML document");
    if (getNodeType() == NODE_ELEMENT) {
        int tag = getElement();
        if (tag == -1) {
            const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
            abandon(std::string("Unknown element ") +
                    (name != nullptr ? reinterpret_cast<const char*>(name) : ""));
        }
        path.push(static_cast<tag_t>(tag));
    }
}

bool XMLReader::begin(tag_t tag, bool skipEmpty)
{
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

const char* XMLReader::getText()
{
    read();
    if (getNodeType() != NODE_TEXT)
        return nullptr;
    return reinterpret_cast<const char*>(xmlTextReaderConstValue(reader.get()));
}

std::string XMLReader::getLocation(const std::string& id)
{
    auto found = locationNames.find(id);
    if (found == locationNames.end())
        abandon("Unknown location id " + id);
    return found->second;
}

int XMLReader::parse(const char* text, qol_part_t part)
{
    return ::parseQOL(text, builder, errorHandler, newSyntax, part);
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
        const char* text = getText();
        if (text != nullptr)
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
        builder->procBegin(templateName ? templateName->c_str() : "",
                           static_cast<uint32_t>(count));
        declaration();
        while (begin(TAG_LOCATION, false))
            location();
        init();
        while (begin(TAG_TRANSITION, true))
            transition();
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
    const char* text = getText();
    if (text == nullptr)
        return std::nullopt;
    std::string identifier;
    const char* refusal = checkName(text, identifier);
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
    const char* text = getText();
    if (text == nullptr)
        return 0;
    return parse(text, PART_PARAMETERS);
}

void XMLReader::location()
{
    std::optional<std::string> id = getAttribute("id");
    read();
    std::optional<std::string> locationName = name();
    bool hasInvariant = labels(false);
    bool urgent = begin(TAG_URGENT, false);
    if (urgent)
        read();
    bool committed = begin(TAG_COMMITTED, false);
    if (committed)
        read();
    // A location without id is built but cannot be referred to.
    std::string built = locationName ? *locationName : "_" + id.value_or("");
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
        const char* text = getText();
        if (text == nullptr || !kind)
            continue;
        if (inTransition) {
            qol_part_t part = transitionPart(*kind);
            if (part != PART_SYSTEM_TEXT)
                parse(text, part);
        } else if (*kind == "invariant" && parse(text, PART_INVARIANT) != -1) {
            hasInvariant = true;
        }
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
        std::string initial = getLocation(*ref);
        try {
            builder->procStateInit(initial.c_str());
        } catch (const TypeException& fault) {
            recordError(fault.what());
        }
    }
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
        const char* text = getText();
        parse(text != nullptr ? text : "", PART_INSTANTIATION);
    }
}

void XMLReader::system()
{
    if (begin(TAG_SYSTEM, false)) {
        const char* text = getText();
        parse(text != nullptr ? text : "", PART_SYSTEM);
        return;
    }
    // The walk stands on an element it does not read: what follows would be
    // dropped without a word.
    if (!leftInside) {
        const xmlChar* element = xmlTextReaderConstLocalName(reader.get());
        recordAtPath(std::string("Unexpected element ") +
                     (element != nullptr ? reinterpret_cast<const char*>(element) : ""));
    }
}

} // namespace ORKA
