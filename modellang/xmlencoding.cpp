#include "modellang/xmlencoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

namespace ORKA {

namespace {

// The characters of a document from `start`, one byte or one UTF-16 unit
// each; -1 past the end. Only ASCII characters matter to the declaration.
class Characters
{
public:
    Characters(const unsigned char* bytes, size_t length, size_t start, int width, bool bigEndian)
        : bytes(bytes), length(length), start(start), width(width), bigEndian(bigEndian)
    { }

    int at(size_t k) const
    {
        const size_t offset = start + k * static_cast<size_t>(width);
        if (offset + static_cast<size_t>(width) > length)
            return -1;
        if (width == 1)
            return bytes[offset];
        return bigEndian ? (bytes[offset] << 8) | bytes[offset + 1]
                         : (bytes[offset + 1] << 8) | bytes[offset];
    }

private:
    const unsigned char* bytes;
    size_t length;
    size_t start;
    int width;
    bool bigEndian;
};

// The XML declaration as libxml2 parses it: each step that fails records
// an error there and leaves the position where it stopped, and the next
// step goes on from that position.
class Declaration
{
public:
    explicit Declaration(const Characters& text) : text(text) { }

    // The encoding name that libxml2 takes up, if any.
    std::optional<std::string> encoding()
    {
        if (!match("<?xml") || !isBlank(text.at(5)))
            return std::nullopt;
        position = 5;
        skipBlanks();
        versionInfo();
        if (current() == '?' && text.at(position + 1) == '>')
            return std::nullopt;
        skipBlanks();
        if (!match("encoding"))
            return std::nullopt;
        position += 8;
        skipBlanks();
        if (current() != '=')
            return std::nullopt;
        ++position;
        skipBlanks();
        const int quote = current();
        if (quote != '"' && quote != '\'')
            return std::nullopt;
        ++position;
        std::optional<std::string> name = encodingName();
        if (!name || current() != quote)
            return std::nullopt;
        return name;
    }

    // The line of the current position, from 1: libxml2 counts line feeds.
    int line() const
    {
        int lines = 1;
        for (size_t k = 0; k < position; ++k)
            lines += text.at(k) == '\n';
        return lines;
    }

private:
    static bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    int current() const { return text.at(position); }

    bool match(const char* word) const
    {
        for (size_t k = 0; word[k] != '\0'; ++k)
            if (text.at(position + k) != static_cast<unsigned char>(word[k]))
                return false;
        return true;
    }

    void skipBlanks()
    {
        while (isBlank(current()))
            ++position;
    }

    // version = "number"; stops where it fails.
    void versionInfo()
    {
        if (!match("version"))
            return;
        position += 7;
        skipBlanks();
        if (current() != '=')
            return;
        ++position;
        skipBlanks();
        const int quote = current();
        if (quote != '"' && quote != '\'')
            return;
        ++position;
        versionNumber();
        // Closed also after a number that failed.
        if (current() == quote)
            ++position;
    }

    // digit "." digit*, stopping where it fails.
    void versionNumber()
    {
        if (!isDigit(current()))
            return;
        ++position;
        if (current() != '.')
            return;
        ++position;
        while (isDigit(current()))
            ++position;
    }

    // [A-Za-z] [A-Za-z0-9._-]*, nothing when it does not begin with a letter.
    std::optional<std::string> encodingName()
    {
        if (!isLetter(current()))
            return std::nullopt;
        std::string name;
        for (int c = current(); isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-';
             c = current()) {
            name += static_cast<char>(c);
            ++position;
        }
        return name;
    }

    const Characters& text;
    size_t position = 0;
};

// The names that libxml2 reads without a converter of the C library: UTF-8
// and UTF-16 by their own code, the others by the handlers it registers.
bool readByLibxml2(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* known : {"UTF-8", "UTF8", "UTF-16", "UTF16", "UTF-16LE", "UTF-16BE",
                              "ISO-8859-1", "ASCII", "US-ASCII"})
        if (upper == known)
            return true;
    return false;
}

bool startsWith(const unsigned char* bytes, size_t length, std::initializer_list<int> prefix)
{
    if (length < prefix.size())
        return false;
    size_t k = 0;
    for (int b : prefix)
        if (bytes[k++] != b)
            return false;
    return true;
}

// How the first bytes of a document tell its encoding, as libxml2 tells it,
// in its order; UCS-4 and EBCDIC also where libxml2 would take the bytes
// for UTF-8 and find no markup in them.
enum class Form {
    Bytes,
    Utf8Mark,
    Utf16Little,
    Utf16Big,
    Utf16LittleMark,
    Utf16BigMark,
    Ucs4,
    Ebcdic
};

bool isEbcdicNameStart(int b)
{
    return (b >= 0x81 && b <= 0x89) || (b >= 0x91 && b <= 0x99) || (b >= 0xA2 && b <= 0xA9) ||
        (b >= 0xC1 && b <= 0xC9) || (b >= 0xD1 && b <= 0xD9) || (b >= 0xE2 && b <= 0xE9) ||
        b == 0x6D;
}

// "<" followed by a name, "?" or "!" in EBCDIC, after EBCDIC blanks: in
// bytes read as UTF-8 no document begins so.
bool isEbcdicMarkup(const unsigned char* bytes, size_t length)
{
    size_t k = 0;
    while (k < length &&
           (bytes[k] == 0x40 || bytes[k] == 0x05 || bytes[k] == 0x25 || bytes[k] == 0x15 ||
            bytes[k] == 0x0D))
        ++k;
    if (k + 1 >= length || bytes[k] != 0x4C)
        return false;
    const int next = bytes[k + 1];
    return isEbcdicNameStart(next) || next == 0x6F || next == 0x5A;
}

Form formOf(const unsigned char* bytes, size_t length)
{
    // UCS-4 in every byte order, with or without its byte order mark; the
    // marks begin like those of UTF-16, before a character 0 that no XML
    // document holds.
    static const unsigned char ucs4[][4] = {{0x00, 0x00, 0x00, 0x3C}, {0x3C, 0x00, 0x00, 0x00},
                                            {0x00, 0x00, 0x3C, 0x00}, {0x00, 0x3C, 0x00, 0x00},
                                            {0x00, 0x00, 0xFE, 0xFF}, {0xFF, 0xFE, 0x00, 0x00},
                                            {0x00, 0x00, 0xFF, 0xFE}, {0xFE, 0xFF, 0x00, 0x00}};
    for (const unsigned char* start : ucs4)
        if (length >= 4 && std::memcmp(bytes, start, 4) == 0)
            return Form::Ucs4;
    if (startsWith(bytes, length, {0x4C, 0x6F, 0xA7, 0x94}) || isEbcdicMarkup(bytes, length))
        return Form::Ebcdic;
    if (startsWith(bytes, length, {0x3C, 0x00, 0x3F, 0x00}))
        return Form::Utf16Little;
    if (startsWith(bytes, length, {0x00, 0x3C, 0x00, 0x3F}))
        return Form::Utf16Big;
    if (startsWith(bytes, length, {0xEF, 0xBB, 0xBF}))
        return Form::Utf8Mark;
    if (startsWith(bytes, length, {0xFE, 0xFF}))
        return Form::Utf16BigMark;
    if (startsWith(bytes, length, {0xFF, 0xFE}))
        return Form::Utf16LittleMark;
    return Form::Bytes;
}

} // namespace

std::optional<ForeignEncoding> foreignEncoding(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const Form form = formOf(bytes, length);
    if (form == Form::Ucs4)
        return ForeignEncoding{"ISO-10646-UCS-4", 1};
    if (form == Form::Ebcdic)
        return ForeignEncoding{"EBCDIC", 1};
    const bool marked =
        form == Form::Utf8Mark || form == Form::Utf16BigMark || form == Form::Utf16LittleMark;
    const size_t start = form == Form::Utf8Mark ? 3 : marked ? 2 : 0;
    const int width = form == Form::Bytes || form == Form::Utf8Mark ? 1 : 2;
    const bool bigEndian = form == Form::Utf16Big || form == Form::Utf16BigMark;
    const Characters characters(bytes, length, start, width, bigEndian);
    Declaration declaration(characters);
    const std::optional<std::string> name = declaration.encoding();
    if (!name || readByLibxml2(*name))
        return std::nullopt;
    return ForeignEncoding{*name, declaration.line()};
}

bool isUtf16(const char* text, size_t length)
{
    const Form form = formOf(reinterpret_cast<const unsigned char*>(text), length);
    return form == Form::Utf16Little || form == Form::Utf16Big || form == Form::Utf16LittleMark ||
        form == Form::Utf16BigMark;
}

} // namespace ORKA
