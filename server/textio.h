#pragma once
// Text primitives of the protocol: blocks, vectors, the value readers and the
// reading of request bodies. Everything reads std::cin and writes std::cout.

#include <iosfwd>
#include <string>
#include <vector>

/// Writes `text` as a block: every '.' doubled, then ".\n".
void writeBlock(const std::string& text);

/// Writes the names as a vector: each followed by one blank, then ".\n".
void writeVector(const std::vector<std::string>& names);

/// Reads a decimal integer at the start of `text` the way "%d" does (leading
/// white space, optional sign, digits; the rest is ignored). Values outside
/// the 32-bit range saturate. Throws ProtocolError "Bad integer value" when
/// no number stands there.
int getInteger(const char* text);

/// '0'/'F' give false, '1'/'T' true; anything else throws ProtocolError
/// "Protocol violation: T, F, 0 or 1 expected".
bool getBool(char c);

/// Reads one character from `in`, skipping carriage returns while the stream
/// is good. At the end of input the result is meaningless: test the stream.
char get(std::istream& in);

/// Copies a request body from std::cin into `out` up to the first line that
/// holds a single '.' after at least one body line. The body keeps its final
/// line break; carriage returns are dropped; the end line is consumed.
/// Returns false when the input ends (or breaks) before the end line.
/// `out` is a string stream: when it goes bad (its buffer ran out of memory)
/// the rest of the body is still read up to the end line, then std::bad_alloc
/// is thrown.
bool spoolToTemp(std::ostream& out);

/// Longest option or state line kept; the rest of a longer line is dropped.
constexpr std::size_t maxRequestLine = 98;

/// Reads one request line from std::cin into `line`, keeping at most
/// `maxLength` characters; the rest of a longer line is consumed and dropped.
/// The line break is consumed, a carriage return is kept. Returns false when
/// nothing could be read because the input is at its end.
bool readLimitedLine(std::string& line, std::size_t maxLength);
