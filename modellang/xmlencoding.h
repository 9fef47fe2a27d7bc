#pragma once

// libxml2 reads UTF-8, UTF-16, ISO-8859-1 and ASCII by itself. For any
// other encoding it asks the C library's converters and then ICU, which in
// a statically linked process means opening converter modules and a second
// C library at run time. A document is therefore looked at here first, the
// way libxml2 looks at its start, and refused before libxml2 sees it when it
// would need such a converter.

#include <cstddef>
#include <optional>
#include <string>

namespace ORKA {

struct ForeignEncoding
{
    std::string name; // as the declaration writes it
    int line;         // of the end of the name, from 1
};

// The encoding that the document `text` (its first `length` bytes) would
// make libxml2 look for a converter of: the name that its XML declaration
// gives, wherever libxml2 would take the name up (also from a declaration
// that libxml2 refuses for other faults), or "ISO-10646-UCS-4" and "EBCDIC"
// for a document whose first bytes are those of UCS-4 (any byte order, with
// or without byte order mark) or EBCDIC ("<?xm", or, where libxml2 would
// take the bytes for UTF-8 and refuse them as malformed, "<" and a name,
// "?" or "!" after EBCDIC blanks). Nothing for a document that libxml2
// reads by itself: no declaration, no encoding in it, or one of UTF-8,
// UTF8, UTF-16, UTF16, UTF-16LE, UTF-16BE, ISO-8859-1, ASCII and US-ASCII
// in any case, in a document of bytes or of UTF-16 (told by its byte order
// mark or its first characters).
std::optional<ForeignEncoding> foreignEncoding(const char* text, size_t length);

// Whether libxml2 reads the document `text` (its first `length` bytes) as
// UTF-16: it begins with a UTF-16 byte order mark or with "<?" in UTF-16 of
// either byte order, and is no UCS-4 (see above).
bool isUtf16(const char* text, size_t length);

} // namespace ORKA
